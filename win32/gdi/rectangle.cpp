// Rectangle: the outline lies on the rectangle's own outermost pixels (the
// right and bottom coordinates are left out) and the brush fills inside it.
// FillRect, USER's on Windows, is the same brush fill with a brush of its own.
#include <windows.h>

#include <algorithm>

#include "gdi/display_list.h"
#include "gdi/int_math.h"
#include "gdi/painter.h"
#include "trace.h"

// The DC's brush over [left, right) x [top, bottom), device coordinates.
static void DrawFill(DeviceContext* dc, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (ListFill(dc, left, top, right, bottom, PixelOf(dc->brush->colour))) return;
    Painter p = BeginPainting(dc, dc->brush->colour,
                              RECT{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)});
    PaintRect(p, left, top, right, bottom);
    EndPainting(p);
}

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
    if (dc->brushFills) {
        // Without a pen the brush takes the outline's place, less the right column and bottom row.
        int64_t inset = dc->penDraws ? 1 : 0;
        DrawFill(dc, l + inset, t + inset, r - 1, b - 1);
    }
    if (dc->penDraws) {
        // The closed chain of lines; for a 1x1 rectangle every side has zero length.
        DrawLine(dc, r - 1, b - 1, l, b - 1);
        DrawLine(dc, l, b - 1, l, t);
        DrawLine(dc, l, t, r - 1, t);
        DrawLine(dc, r - 1, t, r - 1, b - 1);
    }
    return TRUE;
}

namespace {

// USER fills the rectangle as PatBlt does its width and height: a reversed
// pair of edges (a > b) covers b + 1 up to and including a, as under Wine.
int64_t FillStart(LONG from, LONG to) { return from <= to ? from : int64_t{to} + 1; }
int64_t FillEnd(LONG from, LONG to) { return from <= to ? to : int64_t{from} + 1; }

}  // namespace

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    DeviceContext* dc = DcFromHandle(hDC);
    GdiObject* obj = ObjectFromHandle(hbr);
    if (!dc || !lprc || !obj || obj->type != GdiType::Brush) return 0;
    // The brush paints as if selected, so selecting decides whether it fills.
    GdiBrush* selected = dc->brush;
    SelectBrush(dc, static_cast<GdiBrush*>(obj));
    if (dc->brushFills)
        DrawFill(dc, FillStart(lprc->left, lprc->right) + dc->origin.x, FillStart(lprc->top, lprc->bottom) + dc->origin.y,
                 FillEnd(lprc->left, lprc->right) + dc->origin.x, FillEnd(lprc->top, lprc->bottom) + dc->origin.y);
    SelectBrush(dc, selected);
    return 1;
}
