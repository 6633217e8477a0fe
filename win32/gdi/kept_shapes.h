// Lines and polygons drawn over a window's waiting fill are kept, not
// rasterized. Each row a shape may reach takes the shape's digest in place of
// the digests of its spans, so a redraw that repeats most of the last one
// costs a few operations a row for what it repeats. When the fill is written,
// only the rows whose digest changed are drawn, from the shapes; anything
// else done to the surface first draws every shape kept, in order.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct DeviceContext;
struct Surface;
struct SurfaceRows;

struct KeptShape {
    bool polygon;  // else one line, from point 0 to point 1
    bool fills, outlines;
    uint32_t fillPixel, linePixel;
    uint32_t firstCoord, points;  // xs, then ys, in KeptShapes::coords
    uint32_t firstClip, clips;    // in KeptShapes::clips
    int32_t top, bottom;          // the rows it may reach
};

struct KeptShapes {
    std::vector<KeptShape> shapes;
    std::vector<int64_t> coords;  // device coordinates
    std::vector<RECT> clips;      // the DC's clip then; shapes in a row share one copy
};

// True when the shape was kept, or paints nothing; else it is painted now.
// Points are in device coordinates.
bool KeepPolygon(DeviceContext* dc, const int64_t* xs, const int64_t* ys, int count);
bool KeepLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// Paints every shape kept on the surface, as it would have been painted
// when it was kept.
void DrawKeptShapes(Surface* surface);

// When the waiting fill is written: the rows whose digest is the last
// time's hold their pixels already and are marked written; the others get
// the kept shapes' spans.
void DrawKeptShapesWhereChanged(Surface* surface, SurfaceRows* rows);
