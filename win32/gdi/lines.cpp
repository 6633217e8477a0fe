// Cosmetic lines. A pixel of the major axis gets the minor coordinate nearest
// to the exact line; exact halves go to the smaller coordinate, whichever way
// the line runs. The first pixel is painted, the last one is not.
#include <windows.h>

#include <algorithm>

#include "gdi/display_list.h"
#include "gdi/int_math.h"
#include "gdi/painter.h"
#include "trace.h"

namespace {

// Walks the major axis over the steps [iLo, iHi) of one clip rectangle and
// reports what it painted there.
// major(i) = m0 + sm * i; minor(i) = ceil((2a*n0 + 2*dn*i - a) / (2a)).
// `swap` says whether the major axis is y.
void WalkLine(Painter& p, const RECT& r, bool swap, int64_t m0, int64_t sm, int64_t n0, int64_t dn, int64_t a,
              int64_t iLo, int64_t iHi)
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
    // From here minor = q: rem is the remainder of num + d - 1 in [0, d),
    // so that the coordinate is the quotient itself.
    if (rem > 0) {
        ++q;
        --rem;
    } else {
        rem = d - 1;
    }
    const int64_t step = 2 * dn;
    Surface* s = p.surface;
    const uint32_t pixel = p.pixel;
    // The steps of one minor coordinate are a run: a row's pixels of a
    // shallow line, a column's of a steep one, drawn at once. The minor
    // coordinate only moves one way, so the runs inside the rectangle follow
    // each other: the ends bound what was painted.
    int64_t first = -1, last = -1, firstMinor = 0, lastMinor = 0;
    for (int64_t i = iLo; i < iHi;) {
        const int64_t minor = q;
        int64_t j = i + 1;
        if (step == 0) {
            j = iHi;
        } else {
            // Each step moves the remainder by at most d, and so q by at most one.
            for (;;) {
                rem += step;
                if (rem >= d) {
                    rem -= d;
                    ++q;
                    break;
                }
                if (rem < 0) {
                    rem += d;
                    --q;
                    break;
                }
                if (j == iHi) break;
                ++j;
            }
        }
        if (minor >= minorLo && minor < minorHi) {
            const int64_t majorA = m0 + sm * i, majorB = m0 + sm * (j - 1);
            const int64_t lo = std::min(majorA, majorB), hi = std::max(majorA, majorB) + 1;
            if (swap)
                DrawColumn(s, minor, lo, hi, pixel);
            else
                DrawSpan(s, minor, lo, hi, pixel);
            if (first < 0) {
                first = i;
                firstMinor = minor;
            }
            last = j - 1;
            lastMinor = minor;
        } else if (first >= 0) {
            break;
        }
        i = j;
    }
    if (first < 0) return;
    const int64_t majorA = m0 + sm * first, majorB = m0 + sm * last;
    const int64_t majorLo = std::min(majorA, majorB), majorHi = std::max(majorA, majorB) + 1;
    const int64_t minorMin = std::min(firstMinor, lastMinor), minorMax = std::max(firstMinor, lastMinor) + 1;
    const RECT box = swap ? RECT{static_cast<LONG>(minorMin), static_cast<LONG>(majorLo), static_cast<LONG>(minorMax),
                                 static_cast<LONG>(majorHi)}
                          : RECT{static_cast<LONG>(majorLo), static_cast<LONG>(minorMin), static_cast<LONG>(majorHi),
                                 static_cast<LONG>(minorMax)};
    NotePainted(p, box);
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
    // Along the major axis: from m0, `steps` pixels, sm each; the steps
    // inside a rectangle's [lo, hi) on that axis are then walked.
    const bool yMajor = b >= a;
    const int64_t m0 = yMajor ? y0 : x0, n0 = yMajor ? x0 : y0, dn = yMajor ? dx : dy;
    const int64_t sm = (yMajor ? dy : dx) > 0 ? 1 : -1, steps = yMajor ? b : a;
    for (const RECT& r : *p.clip) {
        const int64_t lo = yMajor ? r.top : r.left, hi = yMajor ? r.bottom : r.right;
        const int64_t iLo = std::max<int64_t>(0, sm > 0 ? lo - m0 : m0 - hi + 1);
        const int64_t iHi = std::min<int64_t>(steps, sm > 0 ? hi - m0 : m0 - lo + 1);
        if (iLo < iHi) WalkLine(p, r, yMajor, m0, sm, n0, dn, steps, iLo, iHi);
    }
}

// The minor coordinate runs from the first end's to the last one's, rounded
// toward them, and the major one stops short of the last end.
RECT LineBounds(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (x0 == x1 && y0 == y1) return RECT{0, 0, 0, 0};
    return RECT{ClampToInt32(std::min(x0, x1)), ClampToInt32(std::min(y0, y1)), ClampToInt32(std::max(x0, x1) + 1),
                ClampToInt32(std::max(y0, y1) + 1)};
}

void DrawLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // Only a window's surface needs the box; a bitmap's lines are drawn by the thousand.
    RECT reach = {0, 0, 0, 0};
    if (dc->surface && dc->surface->list) {
        reach = LineBounds(x0, y0, x1, y1);
        if (ListLine(dc, x0, y0, x1, y1, reach)) return;
    }
    Painter p = BeginPainting(dc, dc->pen->colour, reach);
    PaintLine(p, x0, y0, x1, y1);
    EndPainting(p);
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
        const int64_t x0 = int64_t{dc->position.x} + dc->origin.x, y0 = int64_t{dc->position.y} + dc->origin.y;
        const int64_t x1 = int64_t{x} + dc->origin.x, y1 = int64_t{y} + dc->origin.y;
        DrawLine(dc, x0, y0, x1, y1);
    }
    dc->position = POINT{x, y};
    return TRUE;
}
