// Polygons: the interior first, then the outline on top of it. The outline is
// the closed chain of cosmetic lines through the points, so it reaches one
// pixel beyond the fill on the right and bottom edges.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "gdi/int_math.h"
#include "gdi/painter.h"
#include "trace.h"

namespace {

// An edge and its exact crossing of the current row, kept as a whole part and
// a remainder so that stepping down one row needs no division:
// x = xt + q + r / h with 0 <= r < h, h = yb - yt.
struct Edge {
    int64_t xt, yt, xb, yb;  // upper and lower end, yt < yb
    bool started;
    int64_t q, r, stepQ, stepR;
};

void StartEdge(Edge& e, int64_t y)
{
    const int64_t h = e.yb - e.yt, dx = e.xb - e.xt;
    const Int128 num = static_cast<Int128>(y - e.yt) * dx;
    e.q = static_cast<int64_t>(FloorDiv<Int128>(num, h));
    e.r = static_cast<int64_t>(num - static_cast<Int128>(e.q) * h);
    e.stepQ = FloorDiv<int64_t>(dx, h);
    e.stepR = dx - e.stepQ * h;
    e.started = true;
}

// The smallest integer x on or right of the edge's exact crossing of the
// current row; then the edge moves on to the next row.
int64_t TakeCrossing(Edge& e)
{
    int64_t x = e.xt + e.q + (e.r > 0 ? 1 : 0);
    e.q += e.stepQ;
    e.r += e.stepR;
    if (e.r >= e.yb - e.yt) {
        e.r -= e.yb - e.yt;
        ++e.q;
    }
    return x;
}

}  // namespace

void PaintPolygonFill(Painter& p, const int64_t* xs, const int64_t* ys, int count)
{
    // Kept between calls: a drawing may fill many small polygons in a row.
    static std::vector<Edge> edges;
    static std::vector<Edge*> active;
    static std::vector<int64_t> bands;
    static std::vector<int64_t> crossings;
    edges.clear();
    bands.clear();
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        if (ys[i] == ys[j]) continue;  // horizontal edges bound no span
        Edge e = ys[i] < ys[j] ? Edge{xs[i], ys[i], xs[j], ys[j], false, 0, 0, 0, 0}
                               : Edge{xs[j], ys[j], xs[i], ys[i], false, 0, 0, 0, 0};
        edges.push_back(e);
        bands.push_back(e.yt);
        bands.push_back(e.yb);
    }
    if (edges.empty()) return;
    int64_t clipTop, clipBottom;
    ClipRowRange(p, clipTop, clipBottom);
    // Between two vertex rows the same edges are active, so each band finds
    // them once and its rows only step them.
    std::sort(bands.begin(), bands.end());
    bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
    crossings.resize(edges.size());
    int64_t* row = crossings.data();
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        const int64_t top = std::max(bands[b], clipTop), bottom = std::min(bands[b + 1], clipBottom);
        if (top >= bottom) continue;
        active.clear();
        for (Edge& e : edges)
            if (e.yt <= top && top < e.yb) {
                if (!e.started) StartEdge(e, top);
                active.push_back(&e);
            }
        if (active.size() == 2) {
            // A convex body's band: one span between two edges. The edges
            // stay in registers for the band.
            Edge a = *active[0], c = *active[1];
            for (int64_t y = top; y < bottom; ++y) {
                int64_t xa = TakeCrossing(a), xc = TakeCrossing(c);
                if (xc < xa) std::swap(xa, xc);
                PaintSpan(p, y, xa, xc);
            }
            *active[0] = a;
            *active[1] = c;
            continue;
        }
        for (int64_t y = top; y < bottom; ++y) {
            size_t n = 0;
            for (Edge* e : active) row[n++] = TakeCrossing(*e);
            std::sort(row, row + n);
            for (size_t k = 0; k + 1 < n; k += 2) PaintSpan(p, y, row[k], row[k + 1]);
        }
    }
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
    if (dc->brushFills) {
        Painter fill = BeginPainting(dc, dc->brush->colour);
        PaintPolygonFill(fill, xs.data(), ys.data(), cpt);
        EndPainting(fill);
    }
    if (dc->penDraws) {
        Painter outline = BeginPainting(dc, dc->pen->colour);
        for (int i = 0; i < cpt; ++i) {
            int j = (i + 1) % cpt;
            PaintLine(outline, xs[i], ys[i], xs[j], ys[j]);
        }
        EndPainting(outline);
    }
    return TRUE;
}
