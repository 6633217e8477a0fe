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

struct Edge {
    int64_t xt, yt, xb, yb;  // upper and lower end, yt < yb
    int dir;                 // +1 downward, -1 upward, for WINDING
};

struct Crossing {
    int64_t x;
    int dir;
};

// Below this, a crossing's product fits in 64 bits.
const int64_t NarrowLimit = int64_t{1} << 31;

// The smallest integer x on or right of the edge's exact crossing of row y.
int64_t CrossingOf(const Edge& e, int64_t y)
{
    const int64_t dy = y - e.yt, dx = e.xb - e.xt;
    if (dy < NarrowLimit && dx > -NarrowLimit && dx < NarrowLimit) return e.xt + CeilDiv<int64_t>(dy * dx, e.yb - e.yt);
    return e.xt + static_cast<int64_t>(CeilDiv<Int128>(static_cast<Int128>(dy) * dx, e.yb - e.yt));
}

}  // namespace

void PaintPolygonFill(Painter& p, const int64_t* xs, const int64_t* ys, int count, int fillMode)
{
    // Kept between calls: a redraw fills ninety beads.
    static std::vector<Edge> edges;
    static std::vector<Crossing> row;
    edges.clear();
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        if (ys[i] == ys[j]) continue;  // horizontal edges bound no span
        Edge e = ys[i] < ys[j] ? Edge{xs[i], ys[i], xs[j], ys[j], 1} : Edge{xs[j], ys[j], xs[i], ys[i], -1};
        edges.push_back(e);
        top = std::min(top, e.yt);
        bottom = std::max(bottom, e.yb);
    }
    if (edges.empty()) return;
    int64_t clipTop, clipBottom;
    ClipRowRange(p, clipTop, clipBottom);
    top = std::max(top, clipTop);
    bottom = std::min(bottom, clipBottom);
    for (int64_t y = top; y < bottom; ++y) {
        row.clear();
        for (const Edge& e : edges)
            if (e.yt <= y && y < e.yb) row.push_back(Crossing{CrossingOf(e, y), e.dir});
        std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        if (fillMode == WINDING) {
            int winding = 0;
            for (size_t k = 0; k + 1 < row.size(); ++k) {
                winding += row[k].dir;
                if (winding != 0) PaintSpan(p, y, row[k].x, row[k + 1].x);
            }
        } else {
            for (size_t k = 0; k + 1 < row.size(); k += 2) PaintSpan(p, y, row[k].x, row[k + 1].x);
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
    if (dc->brush && !dc->brush->hollow) {
        Painter fill = BeginPainting(dc, dc->brush->colour);
        PaintPolygonFill(fill, xs.data(), ys.data(), cpt, dc->fillMode);
        EndPainting(fill);
    }
    if (dc->pen && dc->pen->style != PS_NULL) {
        Painter outline = BeginPainting(dc, dc->pen->colour);
        for (int i = 0; i < cpt; ++i) {
            int j = (i + 1) % cpt;
            PaintLine(outline, xs[i], ys[i], xs[j], ys[j]);
        }
        EndPainting(outline);
    }
    return TRUE;
}

int WINAPI SetPolyFillMode(HDC hdc, int mode)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    int old = dc->fillMode;
    dc->fillMode = mode;
    return old;
}
