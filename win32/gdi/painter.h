// Every primitive paints through a Painter: spans and pixels of one colour,
// clipped to the DC's clip list, with the painted box recorded as dirty.
#pragma once
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"

struct Painter {
    Surface* surface;
    const std::vector<RECT>* clip;
    uint32_t pixel;
    RECT box;
};

Painter BeginPainting(DeviceContext* dc, COLORREF colour);
void EndPainting(Painter& painter);

// Fills `count` pixels with one value, at memory speed.
void FillPixels(uint32_t* dst, size_t count, uint32_t pixel);

// Records a painted rectangle (already clipped) as dirty and for observers.
void NotePainted(Painter& painter, const RECT& run);

// Horizontal run [x0, x1) on row y, in device coordinates.
void PaintSpan(Painter& painter, int64_t y, int64_t x0, int64_t x1);

// Cosmetic one-pixel line from (x0, y0) to (x1, y1), the end point left out.
void PaintLine(Painter& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// Interior of a polygon under the even-odd rule (ALTERNATE, the only fill mode).
void PaintPolygonFill(Painter& painter, const int64_t* xs, const int64_t* ys, int count);

// The rows that any clip rectangle covers, [top, bottom); empty if no clip.
void ClipRowRange(const Painter& painter, int64_t& top, int64_t& bottom);
