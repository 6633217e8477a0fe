// Lines and polygons drawn over a window's waiting fill are kept, not
// rasterized, each with a key of everything that decides its pixels and the
// box its pixels lie in. When the fill is written, the shapes are compared
// with those drawn the last time, place by place in the order drawn: where
// the keys differ, or one list is longer, both boxes may have changed, and
// everywhere else every pixel is the last time's. Only the rows that may
// have changed are drawn, from the shapes. Anything else done to the surface
// first draws every shape kept, in order, as painting it at once would have.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct DeviceContext;
struct Surface;
struct SurfaceRows;

// What a shape is drawn with, besides its points and clip.
struct ShapeLook {
    bool polygon;  // else one line, from point 0 to point 1
    bool fills, outlines;
    uint32_t fillPixel, linePixel;
};

struct KeptShape {
    ShapeLook look;
    uint32_t firstCoord, points;  // xs, then ys, in KeptShapes::coords
    uint32_t firstClip, clips;    // in KeptShapes::clips
    uint64_t key;
    RECT reach;  // its pixels lie in it, inside the fill
};

struct KeptShapes {
    std::vector<KeptShape> shapes;
    std::vector<int64_t> coords;  // device coordinates
    std::vector<RECT> clips;      // the DC's clip then; shapes in a row share one copy
};

// The shapes drawn when the fill was last written, by key and box.
struct ShapesBefore {
    std::vector<uint64_t> keys;
    std::vector<RECT> reach;
};

// True when the shape was kept, or paints nothing; else it is painted now.
// Points are in device coordinates.
bool KeepPolygon(DeviceContext* dc, const int64_t* xs, const int64_t* ys, int count);
bool KeepLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// Paints every shape kept on the surface, as it would have been painted
// when it was kept.
void DrawKeptShapes(Surface* surface);

// When the waiting fill is written: the rows that hold their pixels already
// are marked written; the others get the kept shapes' spans, and each row's
// `damage` says where the shapes may have changed it.
void DrawKeptShapesWhereChanged(Surface* surface, SurfaceRows* rows);
