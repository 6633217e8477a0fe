// GDI objects, surfaces and device contexts as the layer keeps them.
// The USER layer uses this header to make window DCs over its framebuffers.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/region.h"

enum class GdiType { Pen, Brush, Bitmap };

struct GdiObject {
    GdiType type;
    bool stock;
};

struct GdiPen : GdiObject {
    int style;
    COLORREF colour;
};

struct GdiBrush : GdiObject {
    bool hollow;
    COLORREF colour;
};

struct DeferredFill;

// 32-bit pixels, 0x00RRGGBB, rows top-down. `dirty` collects the bounding box
// of everything painted since the owner last took it. `deferred` is a large
// fill not yet written (gdi/deferred_fill.h): read the pixels only after
// SettleFill.
struct Surface {
    uint32_t* bits;
    int width;
    int height;
    int stride;  // in pixels
    RECT dirty;
    DeferredFill* deferred = nullptr;
};

struct GdiBitmap : GdiObject {
    Surface surface;
    std::vector<uint32_t> storage;
};

struct DeviceContext {
    Surface* surface;
    POINT origin;        // device position of logical (0, 0)
    Region visible;      // device coordinates; window DCs only
    bool limitVisible;   // false: the whole surface is visible
    bool hasAppClip;
    RECT appClip;        // device coordinates, from IntersectClipRect
    GdiPen* pen;
    GdiBrush* brush;
    GdiBitmap* bitmap;   // memory DCs only
    POINT position;      // logical current position
    bool clipValid;
    std::vector<RECT> clip;  // effective clip: surface ∩ visible ∩ app clip
    bool isMemory;
};

// Converts a COLORREF to the surface's pixel format.
inline uint32_t PixelOf(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

DeviceContext* DcFromHandle(HDC hdc);
GdiObject* ObjectFromHandle(HGDIOBJ h);
HDC HandleOfDc(DeviceContext* dc);

// Window DCs, for the USER layer: a DC over `surface` whose logical origin is
// at `origin` and whose drawing is limited to `visible`.
HDC CreateWindowDc(Surface* surface, POINT origin, const Region& visible);
void DestroyWindowDc(HDC hdc);

// The effective clip list of a DC, rebuilt when its inputs changed.
const std::vector<RECT>& DcClip(DeviceContext* dc);
void DcInvalidateClip(DeviceContext* dc);

void MarkDirty(Surface* surface, const RECT& box);
