/*
 * Draws the counting frame on the current device context from AbacusLayout and AbacusState.
 * DrawAbacus goes from the border to the separator and marks, then wire by wire through beads and
 * bare wire, and last to the value readout. Nothing here clears the area or computes the layout,
 * so both must be done, and DrawingSurface.dc set, before it runs.
 */
#include <windows.h>

#include "abacus/abacus.h"
#include "abacus/value_readout.h"
#include "gfx/drawing_surface.h"

static void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

// x is the bead's left tip and y its wire; the outline reaches a third of a row up and down. Blue
// stays selected afterwards, so the caller sets a colour before each bead.
void DrawBead(int32_t x, int32_t y)
{
    int32_t w = AbacusLayout.beadWidth;
    int32_t h3 = AbacusLayout.rowHeight / 3;
    int32_t h8 = (h3 * 8) / 10;  // eight tenths of h3, not of the row
    int32_t w2 = (2 * w) / 10, w4 = (4 * w) / 10, w6 = (6 * w) / 10, w8 = (8 * w) / 10;
    POINT points[11] = {
        {x, y},           {x + w2, y + h8}, {x + w4, y + h3}, {x + w6, y + h3}, {x + w8, y + h8}, {x + w, y},
        {x + w8, y - h8}, {x + w6, y - h3}, {x + w4, y - h3}, {x + w2, y - h8}, {x, y},
    };
    Polygon(DrawingSurface.dc, points, 11);
    SetDrawColour(BlueColour);
    int32_t xc = x + (w4 + w6) / 2;
    DrawLine(xc, y + h3, xc, y - h3);
}

void DrawAbacus()
{
    const AbacusLayoutType& l = AbacusLayout;
    // Ten beads plus GapBeads: the last bead pushed right ends exactly at the frame's edge.
    int32_t frameWidth = 15 * l.beadWidth;
    int32_t gap = GapBeads * l.beadWidth;
    int32_t yBottom = l.y0 + (l.wireCount + 1) * l.rowHeight;
    int32_t half = l.rowHeight / 2;

    SetDrawColour(WhiteColour);
    MoveTo(l.x0, l.y0);
    LineTo(l.x0 + frameWidth, l.y0);
    LineTo(l.x0 + frameWidth, yBottom);
    LineTo(l.x0, yBottom);
    LineTo(l.x0, l.y0);

    // Half a row below the wire: for decimalWire 6, between wires 6 and 7.
    int32_t ys = l.y0 + l.decimalWire * l.rowHeight + half;
    for (int32_t y = ys + 1; y >= ys - 1; --y) DrawLine(l.x0, y, l.x0 + frameWidth, y);

    // Yellow marks at the separator and every three wires above it.
    int32_t k = l.decimalWire;
    do {
        int32_t ym = l.y0 + k * l.rowHeight + half;
        SetDrawColour(YellowColour);
        for (int32_t y = ym + 1; y >= ym - 1; --y) DrawLine(l.x0, y, l.x0 + 5, y);
        k -= 3;
    } while (k >= 3);

    for (int32_t r = 1; r <= l.wireCount; ++r) {
        int32_t yr = l.y0 + r * l.rowHeight;
        int32_t n = AbacusState.leftCount[r];
        for (int32_t b = 1; b <= BeadsPerWire; ++b) {
            SetDrawColour(b == 5 || b == 6 ? YellowColour : GreenColour);
            int32_t x = l.x0 + (b - 1) * l.beadWidth;
            // With n = 7, beads 8 to 10 move five widths right, leaving columns 7 to 12 bare.
            DrawBead(b <= n ? x : x + gap, yr);
        }
        SetDrawColour(WhiteColour);
        DrawLine(l.x0 + n * l.beadWidth, yr, l.x0 + n * l.beadWidth + gap, yr);
    }
    DrawValueReadout();
}
