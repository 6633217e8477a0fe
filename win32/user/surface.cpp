#include "user/surface.h"

#include <algorithm>
#include <cstring>

#include "gdi/surface.h"
#include "user/geometry.h"
#include "user/window.h"

// Scratch for the pixels a new size keeps, reused from one size to the next:
// fresh memory for every size costs more than the copy.
static std::vector<uint32_t>& KeptPixels()
{
    static auto* kept = new std::vector<uint32_t>;
    return *kept;
}

void SyncFramebuffer(Window* w)
{
    if (!IsTopLevel(w) || !ActiveBackend || !w->backendWindow) return;
    RECT c = ClientRectOf(w);
    if (w->framebuffer.pixels && w->surface.width == c.right && w->surface.height == c.bottom) return;
    FlushSurface(&w->surface);
    ReleaseSurface(&w->surface);  // what GDI knew of the old pixels
    // Keep what the old pixels showed where the new area overlaps them.
    std::vector<uint32_t>& kept = KeptPixels();
    kept.clear();
    int keptWidth = std::min<int>(w->surface.width, c.right), keptHeight = std::min<int>(w->surface.height, c.bottom);
    if (w->framebuffer.pixels && keptWidth > 0 && keptHeight > 0) {
        const size_t count = static_cast<size_t>(keptWidth) * keptHeight;
        if (!HeldPixelsServe(kept.capacity(), count)) std::vector<uint32_t>().swap(kept);
        kept.resize(count);
        for (int y = 0; y < keptHeight; ++y)
            std::memcpy(&kept[static_cast<size_t>(y) * keptWidth], w->surface.bits + static_cast<int64_t>(y) * w->surface.stride,
                        sizeof(uint32_t) * keptWidth);
    }
    if (w->framebuffer.pixels) ActiveBackend->DestroyFramebuffer(w->backendWindow);
    w->framebuffer = Framebuffer{};
    // Displays cannot hold an empty image; the surface keeps the true size.
    if (!ActiveBackend->CreateFramebuffer(w->backendWindow, std::max<int>(1, c.right), std::max<int>(1, c.bottom),
                                          &w->framebuffer)) {
        w->framebuffer = Framebuffer{};
        w->surface = Surface{};
        return;
    }
    w->surface.bits = w->framebuffer.pixels;
    w->surface.stride = w->framebuffer.stride;
    w->surface.width = c.right;
    w->surface.height = c.bottom;
    w->surface.dirty = RECT{0, 0, 0, 0};
    w->presentWhole = true;
    // The rest is white; a row's kept part is written once, not cleared first.
    if (kept.empty()) keptWidth = keptHeight = 0;
    for (int y = 0; y < w->framebuffer.height; ++y) {
        uint32_t* row = w->surface.bits + static_cast<int64_t>(y) * w->surface.stride;
        const int from = y < keptHeight ? keptWidth : 0;
        if (from > 0) std::memcpy(row, &kept[static_cast<size_t>(y) * keptWidth], sizeof(uint32_t) * keptWidth);
        std::fill(row + from, row + w->framebuffer.width, 0xFFFFFFu);
    }
    MarkDirty(&w->surface, RECT{0, 0, c.right, c.bottom});
}

// The changed runs of each row, one rectangle a row, as rectangles of
// consecutive rows: each row's hull, so that rows merge into few rectangles.
static std::vector<RECT> ChangedRects(const std::vector<RECT>& rows)
{
    std::vector<RECT> rects;
    RECT row = {0, 0, 0, 0};
    auto addRow = [&rects](const RECT& span) {
        RECT* last = rects.empty() ? nullptr : &rects.back();
        if (last && last->bottom == span.top)
            *last = RectUnion(*last, span);
        else
            rects.push_back(span);
    };
    for (const RECT& c : rows) {
        if (!RectIsEmpty(row) && row.top != c.top) {
            addRow(row);
            row = RECT{0, 0, 0, 0};
        }
        row = RectUnion(row, c);
    }
    if (!RectIsEmpty(row)) addRow(row);
    return rects;
}

void DisplayLostPixels(Window* w, const RECT& area)
{
    RECT lost = RectIntersection(area, RECT{0, 0, w->surface.width, w->surface.height});
    w->presentAgain = RectUnion(w->presentAgain, lost);
    if (!RectIsEmpty(lost)) MarkDirty(&w->surface, lost);
}

void PresentAllWindows()
{
    if (!ActiveBackend) return;
    for (Window* w : TopLevelWindows()) {
        FlushSurface(&w->surface);
        if (!w->backendWindow || !w->framebuffer.pixels || RectIsEmpty(w->surface.dirty)) continue;
        const RECT area = RECT{0, 0, w->surface.width, w->surface.height};
        RECT dirty = RectIntersection(w->surface.dirty, area);
        w->surface.dirty = RECT{0, 0, 0, 0};
        std::vector<RECT> candidates;
        bool followed = TakeChanges(&w->surface, candidates);
        if (!IsVisibleOnScreen(w) || RectIsEmpty(dirty)) continue;
        for (RECT& c : candidates) c = RectIntersection(c, area);
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), RectIsEmpty), candidates.end());
        // A new framebuffer is given whole, once; after that, what GDI saw
        // change, or all of the box painted where it did not follow.
        const bool whole = w->presentWhole;
        w->presentWhole = false;
        std::vector<RECT> changed;
        if (whole)
            changed.push_back(area);
        else if (followed)
            changed = ChangedRects(candidates);
        else
            changed.push_back(dirty);
        RECT again = w->presentAgain;
        w->presentAgain = RECT{0, 0, 0, 0};
        if (!RectIsEmpty(again) && !whole) changed.push_back(again);
        if (!changed.empty()) ActiveBackend->PresentFramebuffer(w->backendWindow, changed.data(), static_cast<int>(changed.size()));
    }
}

void ReleaseFramebuffer(Window* w)
{
    if (ActiveBackend && w->backendWindow && w->framebuffer.pixels) ActiveBackend->DestroyFramebuffer(w->backendWindow);
    ReleaseSurface(&w->surface);
    w->framebuffer = Framebuffer{};
    w->surface = Surface{};
}
