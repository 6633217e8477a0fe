// A large brush fill (a clear of the whole surface before drawing over it) is
// recorded rather than written, and each row is written when a span is first
// drawn over it there, or when the surface is read, flushed or let go. The
// rows are then in the cache when the drawing over them comes, and the pixels
// are the same as if the fill had been written at once. Single pixels drawn
// over a waiting row (a steep line crosses many rows before any span reaches
// them) are kept and put back after the row's fill, a few to a row.
#pragma once
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"

struct KeptPixel {
    int32_t x;
    uint32_t pixel;
};

const int KeptPixelsPerRow = 4;

struct DeferredFill {
    std::vector<RECT> rects;  // disjoint, inside the surface
    RECT bounds;
    uint32_t pixel;
    std::vector<uint8_t> rowWritten;  // by row from bounds.top
    std::vector<uint8_t> keptCount;   // pixels drawn over a waiting row
    std::vector<KeptPixel> kept;      // KeptPixelsPerRow a row
};

// Fills smaller than this many pixels (16 MB) are written at once: on a
// surface that stays in the caches, waiting only costs.
const int64_t DeferredFillMinimum = int64_t{4} << 20;

void DeferFill(Surface* surface, const std::vector<RECT>& rects, uint32_t pixel);
// FlushSurface (gdi/surface.h) writes what of a surface's fill still waits,
// ReleaseSurface drops it; GdiFlush writes every surface's.
void SettleAllFills();

void SettleFillRow(Surface* surface, int64_t y, int64_t x0, int64_t x1);
bool KeepPixelOverFill(Surface* surface, int64_t y, int64_t x, uint32_t pixel);

// Before drawing over [x0, x1) of row y.
inline void SettleFillBefore(Surface* surface, int64_t y, int64_t x0, int64_t x1)
{
    if (surface->deferred) SettleFillRow(surface, y, x0, x1);
}

// Draws one pixel: kept for later over a waiting row, else written now.
inline void PutPixel(Surface* surface, int64_t y, int64_t x, uint32_t pixel)
{
    if (surface->deferred && KeepPixelOverFill(surface, y, x, pixel)) return;
    surface->bits[static_cast<int64_t>(surface->stride) * y + x] = pixel;
}
