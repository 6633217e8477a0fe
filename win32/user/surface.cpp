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
    w->presented.clear();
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

// The parts of `candidates` (one row each) that differ from what was
// presented, as rectangles of consecutive changed rows; the presented copy
// takes the new pixels. Rows are compared with memcmp, in blocks, since most
// of a redraw repeats itself.
static std::vector<RECT> ChangedRects(Window* w, const std::vector<RECT>& candidates, bool& whole)
{
    Surface& s = w->surface;
    std::vector<uint32_t>& shown = w->presented;
    std::vector<RECT> rects;
    whole = shown.size() != static_cast<size_t>(s.width) * s.height;
    if (whole) {
        // Row by row into reserved memory: one pass, not a clear and a copy.
        shown.clear();
        shown.reserve(static_cast<size_t>(s.width) * s.height);
        for (int y = 0; y < s.height; ++y) {
            const uint32_t* row = s.bits + static_cast<int64_t>(y) * s.stride;
            shown.insert(shown.end(), row, row + s.width);
        }
        rects.push_back(RECT{0, 0, s.width, s.height});
        return rects;
    }
    const LONG block = 64;  // pixels
    // One span a row, the hull of its changed parts, so that rows merge into few rectangles.
    RECT row = {0, 0, 0, 0};
    auto addRow = [&rects](const RECT& span) {
        RECT* last = rects.empty() ? nullptr : &rects.back();
        if (last && last->bottom == span.top) {
            *last = RectUnion(*last, span);
        } else {
            rects.push_back(span);
        }
    };
    for (const RECT& c : candidates) {
        const LONG y = c.top;
        const uint32_t* now = s.bits + static_cast<int64_t>(y) * s.stride;
        uint32_t* before = &shown[static_cast<size_t>(y) * s.width];
        const size_t width = static_cast<size_t>(c.right - c.left);
        if (std::memcmp(now + c.left, before + c.left, width * sizeof(uint32_t)) == 0) continue;
        LONG left = c.left, right = c.right;
        while (left + block <= right && std::memcmp(now + left, before + left, block * sizeof(uint32_t)) == 0) left += block;
        while (right - block >= left && std::memcmp(now + right - block, before + right - block, block * sizeof(uint32_t)) == 0)
            right -= block;
        while (now[left] == before[left]) ++left;
        while (now[right - 1] == before[right - 1]) --right;
        std::memcpy(before + left, now + left, sizeof(uint32_t) * (right - left));
        if (!RectIsEmpty(row) && row.top != y) {
            addRow(row);
            row = RECT{0, 0, 0, 0};
        }
        row = RectUnion(row, RECT{left, y, right, y + 1});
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
        // What GDI saw change, else every row of the dirty box.
        std::vector<RECT> candidates;
        bool followed = TakeChanges(&w->surface, candidates);
        if (!IsVisibleOnScreen(w) || RectIsEmpty(dirty)) continue;
        if (followed) {
            for (RECT& c : candidates) c = RectIntersection(c, area);
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(), RectIsEmpty), candidates.end());
        } else {
            for (LONG y = dirty.top; y < dirty.bottom; ++y)
                candidates.push_back(RECT{dirty.left, y, dirty.right, y + 1});
        }
        bool whole = false;
        std::vector<RECT> changed = ChangedRects(w, candidates, whole);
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
    // The record stays for the rest of the process; its pixels must not.
    std::vector<uint32_t>().swap(w->presented);
}
