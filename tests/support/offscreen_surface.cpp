#include "offscreen_surface.h"

#include <algorithm>

#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"

OffscreenSurface OpenOffscreen(int width, int height, uint32_t fill)
{
    OffscreenSurface s = {};
    s.width = width;
    s.height = height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = std::max(1, width);
    info.bmiHeader.biHeight = -std::max(1, height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    s.dc = CreateCompatibleDC(NULL);
    s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    SelectObject(s.dc, s.bitmap);
    s.pixels = static_cast<uint32_t*>(bits);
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

uint32_t PixelAt(const OffscreenSurface& s, int x, int y) { return s.pixels[static_cast<size_t>(y) * s.width + x]; }
