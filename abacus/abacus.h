// The counting frame: nine wires of ten beads, its layout in the client area,
// its drawing, and the two ways the bead counts change.
#pragma once
#include <cstdint>

const int32_t MaxWires = 9;
const int32_t BeadsPerWire = 10;
const int32_t GapBeads = 5;  // empty stretch between the groups, in bead widths

struct AbacusStateType {
    int32_t leftCount[MaxWires + 1];  // wires 1..9; index 0 unused
};

struct AbacusLayoutType {
    int32_t wireCount;
    int32_t decimalWire;
    int32_t x0;
    int32_t beadWidth;
    int32_t rowHeight;
    int32_t y0;
};

extern AbacusStateType AbacusState;
extern AbacusLayoutType AbacusLayout;

void RedrawAbacus();
void DrawAbacus();
void DrawBead(int32_t x, int32_t y);
void PickBead(uint16_t x, uint16_t y);
void ResetAbacus();
