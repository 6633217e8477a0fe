// Every pixel GDI writes goes through a Painter: spans, rectangles, line
// pixels and coverage masks of one colour, clipped to the DC's clip list,
// reported to the paint observer and recorded as dirty.
#pragma once
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"

struct Painter {
    Surface* surface;
    const std::vector<RECT>* clip;
    uint32_t pixel;
    RECT box;
    bool quiet = false;  // tells the observers nothing: pixels reported before
};

// The pixels to be painted lie in `reach` (device coordinates; read only on a
// window's surface): a waiting display list they may cover is drawn first
// (gdi/display_list.h).
Painter BeginPainting(DeviceContext* dc, COLORREF colour, const RECT& reach);
void EndPainting(Painter& painter);

// Fills `count` pixels with one value, at memory speed.
void FillManyPixels(uint32_t* dst, size_t count, uint32_t pixel);

inline void FillPixels(uint32_t* dst, size_t count, uint32_t pixel)
{
    // Most of a line's runs are a few pixels: fewer than a call costs.
    if (count <= 4) {
        for (size_t i = 0; i < count; ++i) dst[i] = pixel;
        return;
    }
    FillManyPixels(dst, count, pixel);
}

// Records a painted rectangle (already clipped) as dirty and for observers.
void NotePainted(Painter& painter, const RECT& run);

// Horizontal run [x0, x1) on row y, in device coordinates.
void PaintSpan(Painter& painter, int64_t y, int64_t x0, int64_t x1);

// PaintSpan for many rows noted at once: boxes[k] (empty at first) grows
// around what clip rectangle k got, until NoteBoxes reports them.
void PaintSpanInBoxes(Painter& painter, int64_t y, int64_t x0, int64_t x1, RECT* boxes);
void NoteBoxes(Painter& painter, RECT* boxes);

// The one brush fill, of [left, right) x [top, bottom) in device
// coordinates.
void PaintRect(Painter& painter, int64_t left, int64_t top, int64_t right, int64_t bottom);

// Blends the painter's colour through a coverage mask of width x height
// bytes whose top left is at device (x, y).
void PaintCoverage(Painter& painter, int64_t x, int64_t y, const uint8_t* mask, int width, int height);

// Cosmetic one-pixel line from (x0, y0) to (x1, y1), the end point left out.
void PaintLine(Painter& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// A box that holds every pixel of that line (empty for a line of no length).
RECT LineBounds(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// The DC's pen's line, in device coordinates: listed where a clear waits,
// else painted now.
void DrawLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// What a polygon is drawn with: the brush, the pen, either or both.
struct PolygonLook {
    bool fills, outlines;
    uint32_t fillPixel, linePixel;
};
// A polygon: its interior under the even-odd rule (ALTERNATE, the only fill
// mode), then its outline over it.
void PaintPolygon(Painter& painter, const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look);
// A box that holds every pixel of that polygon.
RECT PolygonBounds(const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look);

// The rows that any clip rectangle covers, [top, bottom); empty if no clip.
void ClipRowRange(const Painter& painter, int64_t& top, int64_t& bottom);
