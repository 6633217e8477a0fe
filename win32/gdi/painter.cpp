#include "gdi/painter.h"

#include <algorithm>
#include <cstring>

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
    RECT& box = painter.box;
    if (RectIsEmpty(box)) {
        box = run;
        return;
    }
    box.left = std::min(box.left, run.left);
    box.top = std::min(box.top, run.top);
    box.right = std::max(box.right, run.right);
    box.bottom = std::max(box.bottom, run.bottom);
}

// The rasterizer's one pixel fill: every redraw clears the drawing area, so
// this runs at memory speed. Black (all bytes equal) is a plain memset; other
// colours go two pixels to a store.
void FillPixels(uint32_t* dst, size_t count, uint32_t pixel)
{
    if ((pixel & 0xFFu) * 0x01010101u == pixel) {
        memset(dst, static_cast<int>(pixel & 0xFF), count * sizeof(uint32_t));
        return;
    }
    if ((reinterpret_cast<uintptr_t>(dst) & 7) && count) {
        *dst++ = pixel;
        --count;
    }
    const uint64_t pair = (static_cast<uint64_t>(pixel) << 32) | pixel;
    uint64_t* wide = reinterpret_cast<uint64_t*>(dst);
    size_t pairs = count / 2;
    size_t i = 0;
    for (; i + 4 <= pairs; i += 4) {
        wide[i] = pair;
        wide[i + 1] = pair;
        wide[i + 2] = pair;
        wide[i + 3] = pair;
    }
    for (; i < pairs; ++i) wide[i] = pair;
    if (count & 1) dst[count - 1] = pixel;
}

void PaintSpan(Painter& painter, int64_t y, int64_t x0, int64_t x1)
{
    if (x0 >= x1) return;
    Surface* s = painter.surface;
    for (const RECT& r : *painter.clip) {
        if (y < r.top || y >= r.bottom) continue;
        int64_t left = std::max<int64_t>(x0, r.left);
        int64_t right = std::min<int64_t>(x1, r.right);
        if (left >= right) continue;
        uint32_t* row = s->bits + static_cast<int64_t>(s->stride) * y;
        FillPixels(row + left, static_cast<size_t>(right - left), painter.pixel);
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
