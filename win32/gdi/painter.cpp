#include "gdi/painter.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "gdi/deferred_fill.h"
#include "trace.h"

PaintObserver Win32PaintObserver = nullptr;

Painter BeginPainting(DeviceContext* dc, COLORREF colour)
{
    Painter p;
    p.surface = dc->surface;
    p.clip = &DcClip(dc);
    p.pixel = PixelOf(colour);
    p.box = RECT{0, 0, 0, 0};
    return p;
}

void EndPainting(Painter& painter)
{
    if (!RectIsEmpty(painter.box)) MarkDirty(painter.surface, painter.box);
}

void NotePainted(Painter& painter, const RECT& run)
{
    if (Win32PaintObserver) Win32PaintObserver(painter.surface, run);
    painter.box = RectUnion(painter.box, run);
}

// The rasterizer's one pixel fill: every redraw clears the drawing area, so
// this runs at memory speed. Black (all bytes equal) is a plain memset; other
// colours use wmemset, which the C library vectorises like memset, since
// wchar_t has the size of a pixel on the systems this layer serves.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "pixel fills use wmemset");

void FillPixels(uint32_t* dst, size_t count, uint32_t pixel)
{
    if ((pixel & 0xFFu) * 0x01010101u == pixel)
        memset(dst, static_cast<int>(pixel & 0xFF), count * sizeof(uint32_t));
    else
        wmemset(reinterpret_cast<wchar_t*>(dst), static_cast<wchar_t>(pixel), count);
}

void PaintSpan(Painter& painter, int64_t y, int64_t x0, int64_t x1)
{
    if (x0 >= x1) return;
    Surface* s = painter.surface;
    for (const RECT& r : *painter.clip) {
        if (y < r.top || y >= r.bottom) continue;
        int64_t left = x0 < r.left ? r.left : x0;
        int64_t right = x1 > r.right ? r.right : x1;
        if (left >= right) continue;
        SettleFillBefore(s, y, left, right);
        FillPixels(s->bits + static_cast<int64_t>(s->stride) * y + left, static_cast<size_t>(right - left), painter.pixel);
        NotePainted(painter, RECT{static_cast<LONG>(left), static_cast<LONG>(y), static_cast<LONG>(right),
                                  static_cast<LONG>(y + 1)});
    }
}

void ClipRowRange(const Painter& painter, int64_t& top, int64_t& bottom)
{
    top = 0;
    bottom = 0;
    bool first = true;
    for (const RECT& r : *painter.clip) {
        if (first || r.top < top) top = r.top;
        if (first || r.bottom > bottom) bottom = r.bottom;
        first = false;
    }
}
