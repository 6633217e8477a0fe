// GDI objects and device contexts as GDI keeps them, for gdi/ and its
// tests; the USER layer needs only gdi/surface.h.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/region.h"
#include "gdi/surface.h"

enum class GdiType { Pen, Brush, Bitmap };

struct GdiObject {
    GdiType type;
    bool stock;
    HGDIOBJ handle;
};

struct GdiPen : GdiObject {
    int style;
    COLORREF colour;
};

struct GdiBrush : GdiObject {
    bool hollow;
    COLORREF colour;
};

struct GdiBitmap : GdiObject {
    Surface surface;
    std::vector<uint32_t> storage;
};

struct DeviceContext {
    HDC handle;
    Surface* surface;
    POINT origin;        // device position of logical (0, 0)
    Region visible;      // device coordinates; window DCs only
    bool limitVisible;   // false: the whole surface is visible
    bool hasAppClip;
    RECT appClip;        // device coordinates, from IntersectClipRect
    GdiPen* pen;
    GdiBrush* brush;
    bool penDraws;       // set by SelectPen
    bool brushFills;     // set by SelectBrush
    GdiBitmap* bitmap;   // memory DCs only
    POINT position;      // logical current position
    bool clipValid;
    std::vector<RECT> clip;  // effective clip: surface ∩ visible ∩ app clip
    bool isMemory;
};

// Converts a COLORREF to the surface's pixel format, and back: the red and
// blue bytes change places.
inline uint32_t PixelOf(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColourOf(uint32_t pixel) { return PixelOf(pixel & 0xFFFFFFu); }

DeviceContext* DcFromHandle(HDC hdc);
GdiObject* ObjectFromHandle(HGDIOBJ h);
HDC HandleOfDc(DeviceContext* dc);
// A selected object may not be deleted (dc.cpp).
bool ObjectIsSelected(GdiObject* obj);
// What a new DC starts with (objects.cpp).
GdiPen* DefaultPen();
GdiBrush* DefaultBrush();
GdiBitmap* DefaultBitmap();

// Selecting is where "this pen draws" and "this brush fills" are decided, as
// in Wine's DIB driver; the primitives only read penDraws and brushFills.
void SelectPen(DeviceContext* dc, GdiPen* pen);
void SelectBrush(DeviceContext* dc, GdiBrush* brush);

// The effective clip list of a DC, rebuilt when its inputs changed.
const std::vector<RECT>& DcClip(DeviceContext* dc);
void DcInvalidateClip(DeviceContext* dc);
