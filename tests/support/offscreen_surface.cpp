#include "offscreen_surface.h"

#include <algorithm>

#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "dib_section.h"

OffscreenSurface OpenOffscreen(int width, int height, uint32_t fill)
{
    OffscreenSurface s = {};
    s.width = width;
    s.height = height;
    s.dc = CreateCompatibleDC(NULL);
    s.bitmap = CreateTopDownDib(s.dc, std::max(1, width), std::max(1, height), &s.pixels);
    SelectObject(s.dc, s.bitmap);
    std::fill_n(s.pixels, static_cast<size_t>(std::max(1, width)) * std::max(1, height), fill);
    // What start-up makes before any drawing.
    if (!GlyphIndex.pointCount) BuildGlyphIndex();
    if (!DrawingSurface.greenPen) CreatePensAndBrushes();
    DrawingSurface.dc = s.dc;
    ClientRect = RECT{0, 0, width, height};
    return s;
}

void CloseOffscreen(OffscreenSurface& s)
{
    DeleteDC(s.dc);
    DeleteObject(s.bitmap);
    DrawingSurface.dc = NULL;
    s = OffscreenSurface{};
}

// As on Windows, the bits of a DIB section are read after GdiFlush.
uint32_t PixelAt(const OffscreenSurface& s, int x, int y)
{
    GdiFlush();
    return s.pixels[static_cast<size_t>(y) * s.width + x];
}
