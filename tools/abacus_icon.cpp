// Draws the launcher icon with the program's own abacus drawing: a black
// square with the white frame and five wires of beads, at one size.
//
//   abacus_icon SIZE OUT.png
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "png_file.h"
#include "dib_section.h"

namespace {

const int32_t IconWires = 5;
const int32_t IconCounts[IconWires] = {3, 7, 1, 5, 9};

void DrawIcon(int32_t size)
{
    SetDrawColour(WhiteColour);
    int32_t margin = std::max(1, size / 16);
    MoveTo(margin, margin);
    LineTo(size - 1 - margin, margin);
    LineTo(size - 1 - margin, size - 1 - margin);
    LineTo(margin, size - 1 - margin);
    LineTo(margin, margin);
    // Ten beads and the five-bead gap across the frame; the beads are rounder
    // than the program's, so that they still read as beads at small sizes.
    AbacusLayout.beadWidth = (size - 2 * margin - 2) / 15;
    AbacusLayout.rowHeight = AbacusLayout.beadWidth * 3 / 2;
    AbacusLayout.x0 = (size - 15 * AbacusLayout.beadWidth) / 2;
    const int32_t spacing = (size - 2 * margin) / (IconWires + 1);
    for (int32_t wire = 0; wire < IconWires; ++wire) {
        int32_t y = margin + (wire + 1) * spacing;
        int32_t n = IconCounts[wire];
        for (int32_t b = 1; b <= BeadsPerWire; ++b) {
            SetDrawColour(b == 5 || b == 6 ? YellowColour : GreenColour);
            int32_t x = AbacusLayout.x0 + (b - 1) * AbacusLayout.beadWidth;
            DrawBead(b <= n ? x : x + GapBeads * AbacusLayout.beadWidth, y);
        }
        SetDrawColour(WhiteColour);
        MoveTo(AbacusLayout.x0 + n * AbacusLayout.beadWidth, y);
        LineTo(AbacusLayout.x0 + (n + GapBeads) * AbacusLayout.beadWidth, y);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int size = argc == 3 ? atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        fprintf(stderr, "usage: abacus_icon SIZE OUT.png (SIZE 16..1024)\n");
        return 2;
    }
    uint32_t* bits = nullptr;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateTopDownDib(dc, size, size, &bits);
    SelectObject(dc, bitmap);
    DrawingSurface.dc = dc;
    CreatePensAndBrushes();
    DrawIcon(size);
    GdiFlush();
    bool written = WritePng(argv[2], bits, size, size, size);
    DeleteDC(dc);
    DeleteObject(bitmap);
    if (!written) {
        fprintf(stderr, "abacus_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
