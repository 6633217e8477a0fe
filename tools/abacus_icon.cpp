// Draws the launcher icon with the program's own abacus drawing: five wires of
// beads on a tile of the program's drawing area, black within a white outline,
// so that it reads on light and dark panels alike; the corners beyond the tile
// are transparent. Into one PNG at one size, or into a Windows icon file with
// an image at each size given.
//
//   abacus_icon SIZE OUT.png
//   abacus_icon SIZE... OUT.ico
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "dib_section.h"
#include "icon_file.h"
#include "png_file.h"

namespace {

const int32_t IconWires = 5;
const int32_t IconCounts[IconWires] = {3, 7, 1, 5, 9};
// Below this the beads get too narrow to draw: smaller icons are drawn this
// large and scaled down.
const int32_t SmallestDrawnSize = 48;

void DrawIcon(int32_t size)
{
    // The tile: the drawing area's white outline, as thick as a counting
    // frame's bars so that it tells on a dark panel, round the black ground
    // that tells on a light one.
    int32_t margin = std::max(1, size / 16);
    int32_t bar = std::max(1, size / 20);
    RECT outline = {margin, margin, size - margin, size - margin};
    RECT ground = {margin + bar, margin + bar, size - margin - bar, size - margin - bar};
    FillRect(DrawingSurface.dc, &outline, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FillRect(DrawingSurface.dc, &ground, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Ten beads and the five-bead gap across the frame; the beads are rounder
    // than the program's, so that they still read as beads at small sizes.
    AbacusLayout.beadWidth = (size - 2 * (margin + bar) - 2) / 15;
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

// The icon drawn at `size` over a ground of `ground`.
std::vector<uint32_t> DrawOver(int32_t size, uint32_t ground)
{
    uint32_t* bits = nullptr;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateTopDownDib(dc, size, size, &bits);
    std::fill(bits, bits + size * size, ground);
    SelectObject(dc, bitmap);
    DrawingSurface.dc = dc;
    CreatePensAndBrushes();
    DrawIcon(size);
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + size * size);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

// 0xAARRGGBB at `size`. Drawing paints opaque pixels only, so a pixel that
// differs between a black and a white ground is ground: transparent.
std::vector<uint32_t> DrawTransparent(int32_t size)
{
    std::vector<uint32_t> pixels = DrawOver(size, 0x000000);
    std::vector<uint32_t> overWhite = DrawOver(size, 0xFFFFFF);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pixels[i] == overWhite[i] ? 0xFF000000 | pixels[i] : 0;
    return pixels;
}

// Each pixel from a k × k block: the colour drawn most often in it over the
// tile, where at least k of its pixels are, as a line across it draws;
// otherwise the tile where the block is mostly tile, else transparent.
// Averaging would wash the thin beads and lines out into pale smears.
std::vector<uint32_t> ScaleDown(const std::vector<uint32_t>& big, int32_t size, int32_t k)
{
    const uint32_t Tile = 0xFF000000;
    std::vector<uint32_t> small(static_cast<size_t>(size) * size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            std::vector<uint32_t> drawn;
            int32_t opaque = 0;
            for (int32_t dy = 0; dy < k; ++dy)
                for (int32_t dx = 0; dx < k; ++dx) {
                    uint32_t p = big[static_cast<size_t>(y * k + dy) * size * k + x * k + dx];
                    if (p >> 24) ++opaque;
                    if ((p >> 24) && p != Tile) drawn.push_back(p);
                }
            const uint32_t ground = 2 * opaque >= k * k ? Tile : 0;
            uint32_t pixel = ground;
            size_t best = 0;
            for (uint32_t p : drawn) {
                size_t n = std::count(drawn.begin(), drawn.end(), p);
                if (n > best) best = n, pixel = p;
            }
            small[static_cast<size_t>(y) * size + x] = drawn.size() >= static_cast<size_t>(k) ? pixel : ground;
        }
    return small;
}

std::vector<uint32_t> DrawIconImage(int32_t size)
{
    if (size >= SmallestDrawnSize) return DrawTransparent(size);
    int32_t k = std::max(4, (SmallestDrawnSize + size - 1) / size);
    return ScaleDown(DrawTransparent(size * k), size, k);
}

bool EndsWith(const char* s, const char* tail)
{
    size_t n = strlen(s), m = strlen(tail);
    return n >= m && strcmp(s + n - m, tail) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* out = argv[argc - 1];
    bool ico = argc >= 3 && EndsWith(out, ".ico");
    std::vector<IconImage> images;
    for (int i = 1; i < argc - 1; ++i) images.push_back({atoi(argv[i]), {}});
    bool sizesOk = !images.empty() && (ico || (images.size() == 1 && EndsWith(out, ".png")));
    for (const IconImage& image : images) sizesOk = sizesOk && image.size >= 16 && image.size <= (ico ? 256 : 1024);
    if (!sizesOk) {
        fprintf(stderr, "usage: abacus_icon SIZE OUT.png | abacus_icon SIZE... OUT.ico (SIZE 16..1024, 256 at most in an icon file)\n");
        return 2;
    }
    for (IconImage& image : images) image.pixels = DrawIconImage(image.size);
    const IconImage& first = images[0];
    bool written = ico ? WriteIco(out, images) : WritePng(out, first.pixels.data(), first.size, first.size, first.size, PngRgba);
    if (!written) {
        fprintf(stderr, "abacus_icon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
