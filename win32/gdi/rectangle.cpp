// Rectangle: the outline lies on the rectangle's own outermost pixels (the
// right and bottom coordinates are left out) and the brush fills inside it.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "gdi/deferred_fill.h"
#include "gdi/painter.h"
#include "trace.h"

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    WIN32_TRACE("Rectangle", left, top, right, bottom);
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    int64_t l = int64_t{std::min(left, right)} + dc->origin.x;
    int64_t r = int64_t{std::max(left, right)} + dc->origin.x;
    int64_t t = int64_t{std::min(top, bottom)} + dc->origin.y;
    int64_t b = int64_t{std::max(top, bottom)} + dc->origin.y;
    if (l == r || t == b) return TRUE;
    const bool pen = dc->pen && dc->pen->style != PS_NULL;
    if (dc->brush && !dc->brush->hollow) {
        // Without a pen the brush takes the outline's place, less the right column and bottom row.
        int64_t inset = pen ? 1 : 0;
        Painter fill = BeginPainting(dc, dc->brush->colour);
        // The fill's parts inside each clip rectangle; a far rectangle spans 2^28 rows.
        std::vector<RECT> parts;
        int64_t area = 0;
        for (const RECT& c : *fill.clip) {
            RECT part = {static_cast<LONG>(std::max<int64_t>(l + inset, c.left)),
                         static_cast<LONG>(std::max<int64_t>(t + inset, c.top)),
                         static_cast<LONG>(std::min<int64_t>(r - 1, c.right)),
                         static_cast<LONG>(std::min<int64_t>(b - 1, c.bottom))};
            if (RectIsEmpty(part)) continue;
            parts.push_back(part);
            area += int64_t{part.right - part.left} * (part.bottom - part.top);
        }
        if (area >= DeferredFillMinimum) {
            DeferFill(fill.surface, parts, fill.pixel);
            for (const RECT& part : parts) NotePainted(fill, part);
        } else {
            for (const RECT& part : parts)
                for (int64_t y = part.top; y < part.bottom; ++y) PaintSpan(fill, y, part.left, part.right);
        }
        EndPainting(fill);
    }
    if (pen) {
        // The closed chain of lines; for a 1x1 rectangle every side has zero length.
        Painter outline = BeginPainting(dc, dc->pen->colour);
        PaintLine(outline, r - 1, b - 1, l, b - 1);
        PaintLine(outline, l, b - 1, l, t);
        PaintLine(outline, l, t, r - 1, t);
        PaintLine(outline, r - 1, t, r - 1, b - 1);
        EndPainting(outline);
    }
    return TRUE;
}
