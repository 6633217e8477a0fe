/*
 * Holds the shared bead counts and geometry, and changes them. RedrawAbacus derives the geometry
 * from ClientRect and then draws; PickBead inverts that geometry to turn a click into a count, so
 * it depends on the last redraw. Neither PickBead nor ResetAbacus draws, so the caller redraws
 * afterwards.
 */
#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "gfx/rounding.h"

AbacusStateType AbacusState;
AbacusLayoutType AbacusLayout;

void RedrawAbacus()
{
    int32_t w = ClientRect.right - ClientRect.left - 1;
    int32_t h = ClientRect.bottom - ClientRect.top - 1;
    AbacusLayout.wireCount = 9;
    AbacusLayout.decimalWire = 6;
    AbacusLayout.x0 = 10;
    AbacusLayout.beadWidth = (w - AbacusLayout.x0 - 1) / 15;
    // Eleven rows: one above the frame for the readout and wireCount + 1 inside it.
    AbacusLayout.rowHeight = (h - 40 - 10) / (AbacusLayout.wireCount + 2);
    AbacusLayout.y0 = AbacusLayout.rowHeight + 40;
    DrawAbacus();
}

void PickBead(uint16_t x, uint16_t y)
{
    const AbacusLayoutType& l = AbacusLayout;
    // A degenerate layout has no wires to hit.
    if (l.beadWidth == 0 || l.rowHeight == 0) return;
    int32_t dx = int32_t{x} - ClientRect.left - l.x0;
    int32_t dy = int32_t{y} - ClientRect.top - l.y0;
    int64_t row = RoundHalfEven(dy, l.rowHeight);
    int64_t col = RoundHalfEven(dx, l.beadWidth);
    if (row < 1 || row > l.wireCount) return;
    int32_t n = AbacusState.leftCount[row];
    // With n = 4, columns 5 to 8 lie in the gap and change nothing; column 12 becomes 7, and
    // column 16 becomes 11 and is ignored.
    if (n < col && col < n + GapBeads) col = n;
    if (col > n) col -= GapBeads;
    if (col < 0) col = 0;
    if (col <= BeadsPerWire) AbacusState.leftCount[row] = static_cast<int32_t>(col);
}

void ResetAbacus()
{
    for (int32_t wire = 1; wire <= AbacusLayout.wireCount; ++wire) AbacusState.leftCount[wire] = 0;
}
