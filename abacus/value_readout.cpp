/*
 * Turns the bead counts into a number, formats it into the shared valueText buffer and draws it in
 * the row above the frame. Each DrawValueReadout recomputes everything, so no earlier text is
 * reused, but the layout must already be set.
 */
#include "abacus/value_readout.h"

#include <cmath>
#include <cstdint>

#include "abacus/abacus.h"
#include "lettering/stroke_text.h"

char valueText[16];
size_t valueTextLength;

namespace {

const size_t ReadoutWidth = 10;
const int Decimals = 3;

// Fixed point with three decimals, blanks in front up to ten characters.
void FormatValue(double value)
{
    // Halves go upward; the value is never negative.
    int64_t thousandths = std::llround(value * 1000.0);
    char digits[16];
    size_t n = 0;
    // Digits come out lowest first and are reversed below. The n test forces at least one digit
    // before the point, so 0 gives 0.000.
    for (int64_t v = thousandths; n < Decimals + 1 || v > 0; v /= 10) {
        if (n == Decimals) digits[n++] = '.';
        digits[n++] = static_cast<char>('0' + v % 10);
    }
    // Ten beads on every wire give 1111111.110, eleven characters; without the test the unsigned
    // subtraction would wrap.
    size_t blanks = n < ReadoutWidth ? ReadoutWidth - n : 0;
    valueTextLength = 0;
    for (size_t i = 0; i < blanks; ++i) valueText[valueTextLength++] = ' ';
    while (n > 0) valueText[valueTextLength++] = digits[--n];
    valueText[valueTextLength] = 0;
}

}  // namespace

// Wire 1 is the highest place. A wire may hold ten, which simply carries: 1 then 10 reads as 20.
// Wires below decimalWire are the decimals, here a division by 1000.
double AbacusValue()
{
    double v = 0;
    for (int32_t wire = 1; wire <= AbacusLayout.wireCount; ++wire) v = v * 10 + AbacusState.leftCount[wire];
    double d = 1;
    for (int32_t i = 0; i < AbacusLayout.wireCount - AbacusLayout.decimalWire; ++i) d = d * 10;
    return v / d;
}

TextFrame ValueReadoutFrame()
{
    const AbacusLayoutType& l = AbacusLayout;
    int32_t yBase = l.y0 - 4 - l.rowHeight / 4;
    int32_t yTop = l.y0 - 4 - (3 * l.rowHeight) / 4;
    return TextFrame{{l.x0, yBase}, {l.x0 + 5 * l.beadWidth, yBase}, {l.x0, yTop}};
}

void DrawValueReadout()
{
    FormatValue(AbacusValue());
    DrawStrokeText(valueText, valueTextLength, ValueReadoutFrame());
}
