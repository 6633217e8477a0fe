#include "gdi/painter.h"

#include <algorithm>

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
        std::fill(row + left, row + right, painter.pixel);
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
