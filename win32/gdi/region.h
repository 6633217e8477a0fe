// A region is a set of disjoint, non-empty rectangles in device coordinates.
// It serves the visible region of window DCs, update regions and clip lists.
#pragma once
#include <windows.h>
#include <vector>

struct Region {
    std::vector<RECT> rects;
};

inline bool RectIsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
// Where both lie; the empty rectangle at 0 when nowhere. (Inline, as the
// rasterizer asks for it for every shape and clip rectangle.)
inline RECT RectIntersection(const RECT& a, const RECT& b)
{
    const RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                    a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return RectIsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}
// The bounding box of both; an empty rectangle adds nothing.
inline RECT RectUnion(const RECT& a, const RECT& b)
{
    if (RectIsEmpty(a)) return b;
    if (RectIsEmpty(b)) return a;
    return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
RECT RectNormalized(int left, int top, int right, int bottom);
inline bool RectContains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void RegionClear(Region& region);
void RegionSetRect(Region& region, const RECT& rect);
void RegionAddRect(Region& region, const RECT& rect);
void RegionSubtractRect(Region& region, const RECT& rect);
void RegionIntersectRect(Region& region, const RECT& rect);
void RegionIntersect(Region& region, const Region& other);
void RegionOffset(Region& region, int dx, int dy);
bool RegionIsEmpty(const Region& region);
RECT RegionBounds(const Region& region);
