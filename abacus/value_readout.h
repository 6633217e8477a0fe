// The value of the beads, read as a decimal number with three decimals, and
// its readout above the frame.
#pragma once
#include <cstddef>

#include "lettering/stroke_text.h"

extern char valueText[16];
extern size_t valueTextLength;

double AbacusValue();
void DrawValueReadout();
// Where the readout goes in the current layout: the row above the frame.
TextFrame ValueReadoutFrame();
