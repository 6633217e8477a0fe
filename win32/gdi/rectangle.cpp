// Rectangle: the outline lies on the rectangle's own outermost pixels (the
// right and bottom coordinates are left out) and the brush fills inside it.
#include <windows.h>

#include <algorithm>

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
        // Only rows that some clip rectangle covers: a far rectangle spans 2^28 rows.
        int64_t clipTop, clipBottom;
        ClipRowRange(fill, clipTop, clipBottom);
        const int64_t top = std::max(t + inset, clipTop), end = std::min(b - 1, clipBottom);
        for (int64_t y = top; y < end; ++y) PaintSpan(fill, y, l + inset, r - 1);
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
