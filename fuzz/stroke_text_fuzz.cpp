// The program's stroke lettering on its own, played by the fuzzer: an input
// is a text frame (six points, each small or any 32-bit value) and up to
// 1024 arbitrary bytes of text, drawn as a page draws a line, over the
// cleared drawing area of a 424x561 client. Nothing may be painted outside
// that area, and no device context may stay obtained. It is a target of its
// own because no user action draws arbitrary text in an arbitrary frame, so
// such a step would not replay as a script.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/stroke_text.h"
#include "trace.h"

namespace {

const int Width = 424, Height = 561;
const size_t MaxTextLength = 1024;
const RECT DrawingArea = {0, ButtonBarHeight, Width, Height};

HDC memoryDc;
bool drawing;

void OnPainted(const Surface*, const RECT& r)
{
    if (!drawing) return;
    if (r.left < DrawingArea.left || r.top < DrawingArea.top || r.right > DrawingArea.right ||
        r.bottom > DrawingArea.bottom) {
        fprintf(stderr, "stroke_text_fuzz: [%ld,%ld)-[%ld,%ld) was painted outside the drawing area\n",
                static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                static_cast<long>(r.bottom));
        abort();
    }
}

struct Reader {
    const uint8_t* data;
    size_t size, pos;
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    uint32_t U16()
    {
        uint32_t high = Byte();
        return high << 8 | Byte();
    }
    // Frame points: small, or any 32-bit value.
    int32_t Point()
    {
        if (!(Byte() & 1)) return static_cast<int16_t>(U16());
        uint32_t high = U16();
        return static_cast<int32_t>(high << 16 | U16());
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BuildGlyphIndex();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    memoryDc = CreateCompatibleDC(NULL);
    if (!bitmap || !memoryDc) abort();
    SelectObject(memoryDc, bitmap);
    CreatePensAndBrushes();
    ClientRect = RECT{0, 0, Width, Height};
    Win32PaintObserver = OnPainted;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size, 0};
    TextFrame frame;
    frame.origin = {in.Point(), in.Point()};
    frame.baselineEnd = {in.Point(), in.Point()};
    frame.top = {in.Point(), in.Point()};
    size_t length = std::min(size - std::min(in.pos, size), MaxTextLength);
    DrawingSurface.dc = memoryDc;
    drawing = true;
    ClearDrawingArea();
    DrawStrokeText(reinterpret_cast<const char*>(data + in.pos), length, frame);
    drawing = false;
    return 0;
}
