// A window's clear (a brush fill of at least half its surface) waits, and so
// does everything drawn over it: fills, lines, polygons and blends are kept as
// items of one display list, each with all that decides its pixels (points,
// colours, clip, coverage). At the flush the list is compared with the one of
// the last flush, item by item in order and field by field: where an item
// differs, was added or was removed, the rows of its box, then and now, are
// built again, from the clear and every item that reaches them; every other
// row holds the last flush's pixels already. Anything the list cannot hold (a
// read, a primitive that reaches outside the clear) draws the list first if it
// may write a pixel of the clear, so the pixels are always those of drawing at
// once. Bitmaps have no list: their owner may write their bits.
#pragma once
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/painter.h"

enum class ItemKind : uint8_t { Fill, Line, Polygon, Blend };

// One item. Its numbers lie in the list's pools: `coords` holds a fill's
// left, top, right and bottom, a line's two ends, a polygon's xs then ys, a
// blend's x, y, width and height; `clips` the DC's clip then; `masks` a
// blend's coverage. `reach` holds its pixels and is made from the rest.
struct Item {
    ItemKind kind;
    // A polygon's brush and pen; a fill's and a blend's colour is the
    // fillPixel, a line's the linePixel.
    PolygonLook look;
    uint32_t firstCoord, coords;
    uint32_t firstClip, clips;
    uint32_t firstMask, maskBytes;
    RECT reach;
};

struct ItemList {
    std::vector<Item> items;
    std::vector<int64_t> coords;  // device coordinates
    std::vector<RECT> clips;      // items in a row with one clip share it
    std::vector<uint8_t> masks;
};

// [left, right) of one row; empty when left >= right.
struct RowSpan {
    int32_t left;
    int32_t right;
};

struct DisplayList {
    // The surface as it was listed: other bits or another size mean other pixels.
    uint32_t* bits;
    int width, height, stride;
    // The clear: `bounds` of `pixel`, waiting with `now` over it. When
    // `known`, the pixels in `bounds` are the last clear with `then` over it;
    // another clear, or a write at once inside `bounds`, makes them unknown,
    // and the next flush builds all of the clear.
    RECT bounds;
    uint32_t pixel;
    bool waiting;
    bool known;
    ItemList now, then;
    // Per row, since TakeChanges: the span that holds what may have changed.
    std::vector<RowSpan> changed;
    int32_t changedTop, changedBottom;
    std::vector<RowSpan> damage;  // per row of the clear, while it is flushed
    std::vector<RECT> bands;      // the rows it builds again
    std::vector<RECT> scratchClip;
};

// A window DC was opened over the surface: list what is drawn over its clears.
void RecordWindowSurface(Surface* surface);
// GdiFlush: every list that waits is drawn.
void FlushAllSurfaces();

// Each takes a primitive into the waiting list and returns true, or returns
// false when the surface has no list or the primitive cannot be an item (it
// may paint outside the clear): it is then painted at once. Coordinates are
// device ones; `box` holds the pixels (LineBounds, PolygonBounds). ListFill
// starts a list when the fill is a clear of a window.
bool ListFill(DeviceContext* dc, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel);
bool ListLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT& box);
bool ListPolygon(DeviceContext* dc, const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look,
                 const RECT& box);
bool ListBlend(DeviceContext* dc, int64_t x, int64_t y, const uint8_t* mask, int width, int height, uint32_t pixel);

// Painting at once is about to paint inside `reach` on a listed surface: if
// that meets the waiting clear, the list is drawn first. Beside the clear
// nothing listed paints, and the order makes no difference.
void BeforePainting(Surface* surface, const RECT& reach);
// Painting at once changed [x0, x1) of row y of a listed surface.
void NoteWritten(Surface* surface, int64_t y, int64_t x0, int64_t x1);

// Draws [x0, x1) of row y in one colour, already clipped. On a window surface
// only the pixels that differ are written, and noted as changed.
void DrawListedSpan(Surface* surface, int64_t y, int64_t x0, int64_t x1, uint32_t pixel);
inline void DrawSpan(Surface* surface, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    if (surface->list) {
        DrawListedSpan(surface, y, x0, x1, pixel);
        return;
    }
    FillPixels(surface->bits + static_cast<int64_t>(surface->stride) * y + x0, static_cast<size_t>(x1 - x0), pixel);
}

// Draws column x of rows [y0, y1), already clipped: a steep line's pixels.
void DrawColumn(Surface* surface, int64_t x, int64_t y0, int64_t y1, uint32_t pixel);
