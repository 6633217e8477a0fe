// Polygons: the interior first, then the outline on top of it. The outline is
// the closed chain of cosmetic lines through the points, so it reaches one
// pixel beyond the fill on the right and bottom edges.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "gdi/int_math.h"
#include "gdi/display_list.h"
#include "gdi/painter.h"
#include "trace.h"

namespace {

// An edge and its exact crossing of the current row, kept as a whole part and
// a remainder so that stepping down one row needs no division:
// x = xt + q + r / h with 0 <= r < h, h = yb - yt. The crossing is kept apart
// and stepped in place: under ASan a copy of a struct is a checked memcpy.
struct Edge {
    int64_t xt, yt, xb, yb;  // upper and lower end, yt < yb
    bool started;
};

struct Crossing {
    int64_t x, r, stepQ, stepR, h;  // x = xt + q
};

Crossing StartEdge(const Edge& e, int64_t y)
{
    const int64_t h = e.yb - e.yt, dx = e.xb - e.xt, down = y - e.yt;
    const int64_t stepQ = FloorDiv<int64_t>(dx, h);
    // 64 bits hold the product for any edge of a sane size.
    const int64_t small = int64_t{1} << 31;
    if (down < small && dx > -small && dx < small) {
        const int64_t num = down * dx, q = FloorDiv<int64_t>(num, h);
        return Crossing{e.xt + q, num - q * h, stepQ, dx - stepQ * h, h};
    }
    const Int128 num = static_cast<Int128>(down) * dx;
    const int64_t q = static_cast<int64_t>(FloorDiv<Int128>(num, h));
    return Crossing{e.xt + q, static_cast<int64_t>(num - static_cast<Int128>(q) * h), stepQ, dx - stepQ * h, h};
}

// The smallest integer x on or right of the edge's exact crossing of the
// current row; then the edge moves on to the next row.
inline int64_t TakeCrossing(Crossing& c)
{
    const int64_t x = c.x + (c.r > 0 ? 1 : 0);
    c.x += c.stepQ;
    c.r += c.stepR;
    if (c.r >= c.h) {
        c.r -= c.h;
        ++c.x;
    }
    return x;
}

}  // namespace

void PaintPolygonFill(Painter& p, const int64_t* xs, const int64_t* ys, int count)
{
    // Kept between calls: a drawing may fill many small polygons in a row.
    static std::vector<Edge> edges;
    static std::vector<Crossing> walks;  // by edge, once started
    static std::vector<Crossing*> active;
    static std::vector<int64_t> bands;
    static std::vector<int64_t> crossings;
    edges.clear();
    bands.clear();
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        if (ys[i] == ys[j]) continue;  // horizontal edges bound no span
        const int up = ys[i] < ys[j] ? i : j, down = i + j - up;
        edges.push_back(Edge{xs[up], ys[up], xs[down], ys[down], false});
        bands.push_back(ys[i]);  // a far end starts the next edge that is not horizontal
    }
    if (edges.empty()) return;
    int64_t clipTop, clipBottom;
    ClipRowRange(p, clipTop, clipBottom);
    // Between two vertex rows the same edges are active, so each band finds
    // them once and its rows only step them.
    std::sort(bands.begin(), bands.end());
    bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
    crossings.resize(edges.size());
    walks.resize(edges.size());
    int64_t* row = crossings.data();
    // A band's spans are noted together, one box for each clip rectangle.
    static std::vector<RECT> boxes;
    boxes.assign(p.clip->size(), RECT{0, 0, 0, 0});
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        const int64_t top = std::max(bands[b], clipTop), bottom = std::min(bands[b + 1], clipBottom);
        if (top >= bottom) continue;
        active.clear();
        for (size_t k = 0; k < edges.size(); ++k) {
            Edge& e = edges[k];
            if (e.yt <= top && top < e.yb) {
                if (!e.started) {
                    walks[k] = StartEdge(e, top);
                    e.started = true;
                }
                active.push_back(&walks[k]);
            }
        }
        if (active.size() == 2) {
            // A convex body's band: one span between two edges.
            Crossing& a = *active[0];
            Crossing& c = *active[1];
            for (int64_t y = top; y < bottom; ++y) {
                int64_t xa = TakeCrossing(a), xc = TakeCrossing(c);
                if (xc < xa) std::swap(xa, xc);
                PaintSpanInBoxes(p, y, xa, xc, boxes.data());
            }
            NoteBoxes(p, boxes.data());
            continue;
        }
        for (int64_t y = top; y < bottom; ++y) {
            size_t n = 0;
            for (Crossing* e : active) row[n++] = TakeCrossing(*e);
            std::sort(row, row + n);
            for (size_t k = 0; k + 1 < n; k += 2) PaintSpanInBoxes(p, y, row[k], row[k + 1], boxes.data());
        }
        NoteBoxes(p, boxes.data());
    }
}

void PaintPolygon(Painter& p, const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look)
{
    if (look.fills) {
        p.pixel = look.fillPixel;
        PaintPolygonFill(p, xs, ys, count);
    }
    if (look.outlines) {
        p.pixel = look.linePixel;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            PaintLine(p, xs[i], ys[i], xs[j], ys[j]);
        }
    }
}

// The fill stops short of the right and bottom edges; the outline passes
// every point, and paints nothing when they are all one.
RECT PolygonBounds(const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look)
{
    int64_t left = xs[0], top = ys[0], right = xs[0], bottom = ys[0];
    for (int i = 1; i < count; ++i) {
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    if (look.outlines && (left < right || top < bottom)) {
        ++right;
        ++bottom;
    } else if (!look.fills) {
        return RECT{0, 0, 0, 0};
    }
    return RECT{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt)
{
    if (Win32TraceHook && apt && cpt > 0) {
        std::vector<int64_t> args;
        for (int i = 0; i < cpt; ++i) {
            args.push_back(apt[i].x);
            args.push_back(apt[i].y);
        }
        TraceEmit("Polygon", args.data(), static_cast<int>(args.size()));
    }
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !apt || cpt < 2) return FALSE;
    static std::vector<int64_t> xs, ys;
    xs.resize(cpt);
    ys.resize(cpt);
    for (int i = 0; i < cpt; ++i) {
        xs[i] = int64_t{apt[i].x} + dc->origin.x;
        ys[i] = int64_t{apt[i].y} + dc->origin.y;
    }
    PolygonLook look;
    look.fills = dc->brushFills;
    look.outlines = dc->penDraws;
    look.fillPixel = look.fills ? PixelOf(dc->brush->colour) : 0;
    look.linePixel = look.outlines ? PixelOf(dc->pen->colour) : 0;
    if (!look.fills && !look.outlines) return TRUE;
    // Only a window's surface needs the box.
    RECT reach = {0, 0, 0, 0};
    if (dc->surface && dc->surface->list) {
        reach = PolygonBounds(xs.data(), ys.data(), cpt, look);
        if (ListPolygon(dc, xs.data(), ys.data(), cpt, look, reach)) return TRUE;
    }
    Painter p = BeginPainting(dc, dc->brush->colour, reach);
    PaintPolygon(p, xs.data(), ys.data(), cpt, look);
    EndPainting(p);
    return TRUE;
}
