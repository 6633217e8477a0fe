// Cosmetic lines. A pixel of the major axis gets the minor coordinate nearest
// to the exact line; exact halves go to the smaller coordinate, whichever way
// the line runs. The first pixel is painted, the last one is not.
#include <windows.h>

#include <algorithm>

#include "gdi/deferred_fill.h"
#include "gdi/int_math.h"
#include "gdi/painter.h"
#include "trace.h"

namespace {

struct Run {
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    void Add(int64_t x, int64_t y)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Walks the major axis over the steps [iLo, iHi) of one clip rectangle.
// major(i) = m0 + sm * i; minor(i) = ceil((2a*n0 + 2*dn*i - a) / (2a)).
// `swap` says whether the major axis is y.
void WalkLine(Painter& p, const RECT& r, bool swap, int64_t m0, int64_t sm, int64_t n0, int64_t dn, int64_t a,
              int64_t iLo, int64_t iHi, Run& run)
{
    const int64_t minorLo = swap ? r.left : r.top;
    const int64_t minorHi = swap ? r.right : r.bottom;
    // num = d * (n0 - 1) + t with t = 2*dn*iLo + a; t fits 64 bits for any
    // line of a sane size, and a line that starts inside the rectangle has
    // t = a, so most lines need no division at all.
    const int64_t d = 2 * a;
    int64_t q, rem;
    const int64_t small = int64_t{1} << 30;
    if (iLo == 0) {
        q = n0 - 1;
        rem = a;
    } else if (iLo < small && dn > -small && dn < small) {
        const int64_t t = 2 * dn * iLo + a;
        const int64_t k = FloorDiv<int64_t>(t, d);
        q = n0 - 1 + k;
        rem = t - k * d;
    } else {
        const Int128 num = static_cast<Int128>(d) * n0 + static_cast<Int128>(2) * dn * iLo - a;
        q = static_cast<int64_t>(FloorDiv<Int128>(num, d));
        rem = static_cast<int64_t>(num - static_cast<Int128>(q) * d);
    }
    const int64_t step = 2 * dn;
    Surface* s = p.surface;
    // The minor coordinate only moves one way, so the pixels inside the
    // rectangle are one run of steps: its ends bound what was painted.
    int64_t first = -1, last = -1, firstMinor = 0, lastMinor = 0;
    for (int64_t i = iLo; i < iHi; ++i) {
        int64_t minor = q + (rem > 0 ? 1 : 0);
        if (minor >= minorLo && minor < minorHi) {
            int64_t major = m0 + sm * i;
            if (swap)
                PutPixel(s, major, minor, p.pixel);
            else
                PutPixel(s, minor, major, p.pixel);
            if (first < 0) {
                first = i;
                firstMinor = minor;
            }
            last = i;
            lastMinor = minor;
        } else if (first >= 0) {
            break;
        }
        rem += step;
        if (rem >= d) {
            rem -= d;
            ++q;
        } else if (rem < 0) {
            rem += d;
            --q;
        }
    }
    if (first < 0) return;
    const int64_t major0 = m0 + sm * first, major1 = m0 + sm * last;
    if (swap) {
        run.Add(firstMinor, major0);
        run.Add(lastMinor, major1);
    } else {
        run.Add(major0, firstMinor);
        run.Add(major1, lastMinor);
    }
}

// Steps i in [0, a) whose major coordinate m0 + sm*i lies in [lo, hi).
void StepRange(int64_t m0, int64_t sm, int64_t a, int64_t lo, int64_t hi, int64_t& iLo, int64_t& iHi)
{
    if (sm > 0) {
        iLo = std::max<int64_t>(0, lo - m0);
        iHi = std::min<int64_t>(a, hi - m0);
    } else {
        iLo = std::max<int64_t>(0, m0 - hi + 1);
        iHi = std::min<int64_t>(a, m0 - lo + 1);
    }
}

}  // namespace

void PaintLine(Painter& p, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t a = dx < 0 ? -dx : dx, b = dy < 0 ? -dy : dy;
    if (a == 0 && b == 0) return;
    if (b == 0) {
        if (dx > 0)
            PaintSpan(p, y0, x0, x1);
        else
            PaintSpan(p, y0, x1 + 1, x0 + 1);
        return;
    }
    const bool yMajor = b >= a;
    for (const RECT& r : *p.clip) {
        int64_t iLo, iHi;
        Run run;
        if (yMajor) {
            StepRange(y0, dy > 0 ? 1 : -1, b, r.top, r.bottom, iLo, iHi);
            if (iLo < iHi) WalkLine(p, r, true, y0, dy > 0 ? 1 : -1, x0, dx, b, iLo, iHi, run);
        } else {
            StepRange(x0, dx > 0 ? 1 : -1, a, r.left, r.right, iLo, iHi);
            if (iLo < iHi) WalkLine(p, r, false, x0, dx > 0 ? 1 : -1, y0, dy, a, iLo, iHi, run);
        }
        if (run.minX <= run.maxX)
            NotePainted(p, RECT{static_cast<LONG>(run.minX), static_cast<LONG>(run.minY), static_cast<LONG>(run.maxX + 1),
                                static_cast<LONG>(run.maxY + 1)});
    }
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    WIN32_TRACE("MoveToEx", x, y);
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    WIN32_TRACE("LineTo", x, y);
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    if (dc->penDraws) {
        Painter p = BeginPainting(dc, dc->pen->colour);
        PaintLine(p, int64_t{dc->position.x} + dc->origin.x, int64_t{dc->position.y} + dc->origin.y,
                  int64_t{x} + dc->origin.x, int64_t{y} + dc->origin.y);
        EndPainting(p);
    }
    dc->position = POINT{x, y};
    return TRUE;
}
