#include "gdi/region.h"

#include <algorithm>

RECT RectNormalized(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

void RegionClear(Region& region) { region.rects.clear(); }

void RegionSetRect(Region& region, const RECT& rect)
{
    region.rects.clear();
    if (!RectIsEmpty(rect)) region.rects.push_back(rect);
}

// Appends the parts of `from` that lie outside `cut` (at most four pieces).
static void AppendDifference(std::vector<RECT>& out, const RECT& from, const RECT& cut)
{
    RECT overlap = RectIntersection(from, cut);
    if (RectIsEmpty(overlap)) {
        out.push_back(from);
        return;
    }
    if (from.top < overlap.top) out.push_back(RECT{from.left, from.top, from.right, overlap.top});
    if (overlap.bottom < from.bottom) out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
    if (from.left < overlap.left) out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < from.right) out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
}

void RegionSubtractRect(Region& region, const RECT& rect)
{
    if (RectIsEmpty(rect)) return;
    std::vector<RECT> out;
    out.reserve(region.rects.size() + 4);
    for (const RECT& r : region.rects) AppendDifference(out, r, rect);
    region.rects.swap(out);
}

void RegionAddRect(Region& region, const RECT& rect)
{
    if (RectIsEmpty(rect)) return;
    // Keep the rectangles disjoint: add only what the region does not cover yet.
    std::vector<RECT> pieces{rect};
    for (const RECT& r : region.rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) AppendDifference(next, p, r);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    region.rects.insert(region.rects.end(), pieces.begin(), pieces.end());
}

void RegionIntersectRect(Region& region, const RECT& rect)
{
    std::vector<RECT> out;
    for (const RECT& r : region.rects) {
        RECT i = RectIntersection(r, rect);
        if (!RectIsEmpty(i)) out.push_back(i);
    }
    region.rects.swap(out);
}

void RegionIntersect(Region& region, const Region& other)
{
    std::vector<RECT> out;
    for (const RECT& a : region.rects)
        for (const RECT& b : other.rects) {
            RECT i = RectIntersection(a, b);
            if (!RectIsEmpty(i)) out.push_back(i);
        }
    region.rects.swap(out);
}

void RegionOffset(Region& region, int dx, int dy)
{
    for (RECT& r : region.rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool RegionIsEmpty(const Region& region) { return region.rects.empty(); }

RECT RegionBounds(const Region& region)
{
    RECT b = {0, 0, 0, 0};
    for (const RECT& r : region.rects) b = RectUnion(b, r);
    return b;
}
