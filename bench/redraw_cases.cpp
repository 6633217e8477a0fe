#include "bench/redraw_cases.h"

#include <algorithm>
#include <cstring>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/info_pages.h"

namespace {

// Every wire in a different place, both ends and the middle included.
const int32_t MixedBeads[MaxWires + 1] = {0, 3, 10, 0, 7, 1, 5, 9, 2, 6};

// The surface starts in a colour that no drawing paints.
const uint32_t Background = 0x00406080;

}  // namespace

std::string CaseName(const DrawingCase& c, const ClientSize& size)
{
    return std::string(c.name) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

void StartDrawing()
{
    static bool started = false;
    if (started) return;
    CreatePensAndBrushes();
    BuildGlyphIndex();
    started = true;
}

bool OpenSurface(BenchSurface& s, const ClientSize& size)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    s.dc = CreateCompatibleDC(NULL);
    void* bits = NULL;
    s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!s.bitmap || !bits) {
        if (s.bitmap) DeleteObject(s.bitmap);
        DeleteDC(s.dc);
        return false;
    }
    s.bits = static_cast<uint32_t*>(bits);
    s.width = size.width;
    s.height = size.height;
    std::fill_n(s.bits, static_cast<size_t>(s.width) * s.height, Background);
    s.oldBitmap = SelectObject(s.dc, s.bitmap);
    s.oldPen = SelectObject(s.dc, GetStockObject(BLACK_PEN));
    s.oldBrush = SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    return true;
}

void CloseSurface(BenchSurface& s)
{
    SelectObject(s.dc, s.oldBitmap);
    SelectObject(s.dc, s.oldPen);
    SelectObject(s.dc, s.oldBrush);
    DeleteDC(s.dc);
    DeleteObject(s.bitmap);
}

void PrepareCase(const DrawingCase&, BenchSurface& s)
{
    StartDrawing();
    for (int32_t wire = 1; wire <= MaxWires; ++wire) AbacusState.leftCount[wire] = MixedBeads[wire];
    ClientRect = RECT{0, 0, s.width, s.height};
    DrawingSurface.dc = s.dc;
}

void DrawOnce(const DrawingCase& c, BenchSurface& s)
{
    switch (c.drawing) {
    case Drawing::Abacus:
        ClearDrawingArea();
        RedrawAbacus();
        break;
    case Drawing::About:
        ClearDrawingArea();
        DrawAboutPage();
        break;
    case Drawing::Fill: {
        const RECT all = {0, 0, s.width, s.height};
        FillRect(s.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        break;
    }
    case Drawing::Memset:
        memset(s.bits, 0, SurfaceBytes(ClientSize{s.width, s.height}));
        // The pixels are read by nobody here; the stores must still happen.
        asm volatile("" : : "r"(s.bits) : "memory");
        break;
    }
    GdiFlush();
}

uint64_t SurfaceHash(const BenchSurface& s)
{
    uint64_t h = 0xCBF29CE484222325ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.bits);
    size_t n = static_cast<size_t>(s.width) * s.height * 4;
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}
