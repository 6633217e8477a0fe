// What the USER layer sees of GDI: the surfaces GDI paints, the window DCs
// USER opens over them, and when their pixels may be read. Everything else
// of GDI stays inside gdi/.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/region.h"

struct DisplayList;

// 32-bit pixels, 0x00RRGGBB, rows top-down. `dirty` collects the bounding box
// of everything painted since the owner last took it. GDI may still hold back
// part of what it painted (`list`): read the pixels after FlushSurface.
struct Surface {
    uint32_t* bits;
    int width;
    int height;
    int stride;  // in pixels
    RECT dirty;
    DisplayList* list = nullptr;
};

// Makes the surface's pixels readable: before presenting, resizing or
// reading them.
void FlushSurface(Surface* surface);
// The surface's pixels go away: GDI drops what it still holds for them.
void ReleaseSurface(Surface* surface);
// Adds a box to what the surface's owner must present again.
void MarkDirty(Surface* surface, const RECT& box);
// What changed on a window surface since the last call, one rectangle a row,
// top down: what holds the pixels painting changed and the boxes given to
// MarkDirty.
// False when GDI does not follow the surface: then all of `dirty` may have.
bool TakeChanges(Surface* surface, std::vector<RECT>& rows);

// A DC over `surface` whose logical origin is at `origin` and whose drawing
// is limited to `visible` (surface coordinates).
HDC CreateWindowDc(Surface* surface, POINT origin, const Region& visible);
void DestroyWindowDc(HDC hdc);

// Blends `colour` over a DC through a coverage mask of width x height bytes,
// rows top-down, its top left at logical (x, y): 0 leaves a pixel as it is,
// 255 paints it. The layer's UI text is drawn with it.
void BlendCoverage(HDC hdc, int x, int y, const uint8_t* mask, int width, int height, COLORREF colour);
