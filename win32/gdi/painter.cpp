#include "gdi/painter.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "gdi/display_list.h"
#include "gdi/int_math.h"
#include "trace.h"

PaintObserver Win32PaintObserver = nullptr;

Painter BeginPainting(DeviceContext* dc, COLORREF colour, const RECT& reach)
{
    if (dc->surface && dc->surface->list) BeforePainting(dc->surface, reach);
    Painter p;
    p.surface = dc->surface;
    p.clip = &DcClip(dc);
    p.pixel = PixelOf(colour);
    p.box = RECT{0, 0, 0, 0};
    return p;
}

// Only the box: a window surface's changes were recorded row by row.
void EndPainting(Painter& painter)
{
    if (!RectIsEmpty(painter.box)) painter.surface->dirty = RectUnion(painter.surface->dirty, painter.box);
}

void NotePainted(Painter& painter, const RECT& run)
{
    if (Win32PaintObserver && !painter.quiet) Win32PaintObserver(painter.surface, run);
    painter.box = RectUnion(painter.box, run);
}

// The rasterizer's one pixel fill: a clear writes every pixel of a surface,
// so this runs at memory speed. Black (all bytes equal) is a plain memset; other
// colours use wmemset, which the C library vectorises like memset, since
// wchar_t has the size of a pixel on the systems this layer serves.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "pixel fills use wmemset");

void FillManyPixels(uint32_t* dst, size_t count, uint32_t pixel)
{
    if ((pixel & 0xFFu) * 0x01010101u == pixel)
        memset(dst, static_cast<int>(pixel & 0xFF), count * sizeof(uint32_t));
    else
        wmemset(reinterpret_cast<wchar_t*>(dst), static_cast<wchar_t>(pixel), count);
}

// Writes [left, right) of row y, already clipped.
static void WriteSpan(Painter& painter, int64_t y, int64_t left, int64_t right)
{
    DrawSpan(painter.surface, y, left, right, painter.pixel);
}

void PaintSpanInBoxes(Painter& painter, int64_t y, int64_t x0, int64_t x1, RECT* boxes)
{
    if (x0 >= x1) return;
    const std::vector<RECT>& clip = *painter.clip;
    for (size_t k = 0; k < clip.size(); ++k) {
        const RECT& r = clip[k];
        if (y < r.top || y >= r.bottom) continue;
        const LONG left = static_cast<LONG>(x0 < r.left ? r.left : x0);
        const LONG right = static_cast<LONG>(x1 > r.right ? r.right : x1);
        if (left >= right) continue;
        WriteSpan(painter, y, left, right);
        RECT& b = boxes[k];
        if (b.left >= b.right) {
            b = RECT{left, static_cast<LONG>(y), right, static_cast<LONG>(y + 1)};
            continue;
        }
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        b.top = std::min(b.top, static_cast<LONG>(y));
        b.bottom = std::max(b.bottom, static_cast<LONG>(y + 1));
    }
}

void NoteBoxes(Painter& painter, RECT* boxes)
{
    for (size_t k = 0; k < painter.clip->size(); ++k) {
        if (boxes[k].left < boxes[k].right) NotePainted(painter, boxes[k]);
        boxes[k] = RECT{0, 0, 0, 0};
    }
}

void PaintSpan(Painter& painter, int64_t y, int64_t x0, int64_t x1)
{
    if (painter.clip->size() == 1) {
        // Most DCs clip to one rectangle: no boxes to keep.
        const RECT& r = painter.clip->front();
        const int64_t left = std::max<int64_t>(x0, r.left), right = std::min<int64_t>(x1, r.right);
        if (y < r.top || y >= r.bottom || left >= right) return;
        WriteSpan(painter, y, left, right);
        NotePainted(painter, RECT{static_cast<LONG>(left), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(y + 1)});
        return;
    }
    static std::vector<RECT> boxes;
    boxes.assign(painter.clip->size(), RECT{0, 0, 0, 0});
    PaintSpanInBoxes(painter, y, x0, x1, boxes.data());
    NoteBoxes(painter, boxes.data());
}

void PaintRect(Painter& painter, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    for (const RECT& c : *painter.clip) {
        const int64_t l = std::max<int64_t>(left, c.left), t = std::max<int64_t>(top, c.top);
        const int64_t r = std::min<int64_t>(right, c.right), b = std::min<int64_t>(bottom, c.bottom);
        if (l >= r || t >= b) continue;
        for (int64_t y = t; y < b; ++y) WriteSpan(painter, y, l, r);
        NotePainted(painter, RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)});
    }
}

// Each channel of `over` weighed by alpha against `under`, rounded.
static uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        out |= ((u * (255 - alpha) + o * alpha + 127) / 255) << shift;
    }
    return out;
}

void PaintCoverage(Painter& painter, int64_t x, int64_t y, const uint8_t* mask, int width, int height)
{
    Surface* s = painter.surface;
    for (const RECT& c : *painter.clip) {
        const int64_t l = std::max<int64_t>(x, c.left), t = std::max<int64_t>(y, c.top);
        const int64_t r = std::min<int64_t>(x + width, c.right), b = std::min<int64_t>(y + height, c.bottom);
        if (l >= r || t >= b) continue;
        for (int64_t row = t; row < b; ++row) {
            uint32_t* pixels = s->bits + static_cast<int64_t>(s->stride) * row + l;
            const uint8_t* alpha = mask + (row - y) * width + (l - x);
            int64_t first = r - l, last = -1;
            for (int64_t i = 0; i < r - l; ++i) {
                if (!alpha[i]) continue;
                const uint32_t blended = Blend(pixels[i], painter.pixel, alpha[i]);
                if (blended == pixels[i]) continue;
                pixels[i] = blended;
                first = std::min(first, i);
                last = i;
            }
            if (s->list && last >= 0) NoteWritten(s, row, l + first, l + last + 1);
        }
        NotePainted(painter, RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)});
    }
}

void BlendCoverage(HDC hdc, int x, int y, const uint8_t* mask, int width, int height, COLORREF colour)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !mask || width <= 0 || height <= 0) return;
    const int64_t dx = int64_t{x} + dc->origin.x, dy = int64_t{y} + dc->origin.y;
    if (ListBlend(dc, dx, dy, mask, width, height, PixelOf(colour))) return;
    Painter p = BeginPainting(dc, colour, RECT{ClampToInt32(dx), ClampToInt32(dy), ClampToInt32(dx + width), ClampToInt32(dy + height)});
    PaintCoverage(p, dx, dy, mask, width, height);
    EndPainting(p);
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
