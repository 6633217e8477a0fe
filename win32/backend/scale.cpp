#include "backend/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const int MostScale = 16;

// A whole number from 1 to MostScale, or 0 for anything else.
int ScaleValue(const char* text)
{
    if (!text || !*text) return 0;
    char* end = nullptr;
    long n = strtol(text, &end, 10);
    return *end == 0 && n >= 1 && n <= MostScale ? static_cast<int>(n) : 0;
}

}  // namespace

int ScaleOverride(const char* busolkaScale) { return ScaleValue(busolkaScale); }

double DesktopDisplayScale(const char* gdkScale, double dpi)
{
    if (int n = ScaleValue(gdkScale)) return n;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int WholeScale(int override, double displayScale, SIZE window, SIZE screen)
{
    if (override > 0) return override;
    // A ratio such as 191.99/96 from a rounded dpi still means 2.
    const double slack = 1e-3;
    double whole = std::isfinite(displayScale) ? std::clamp(std::floor(displayScale + slack), 1.0, double{MostScale}) : 1.0;
    int scale = static_cast<int>(whole);
    auto fits = [&](int s) {
        bool wide = window.cx > 0 && screen.cx > 0 && static_cast<int64_t>(window.cx) * s > screen.cx;
        bool tall = window.cy > 0 && screen.cy > 0 && static_cast<int64_t>(window.cy) * s > screen.cy;
        return !wide && !tall;
    };
    while (scale > 1 && !fits(scale)) --scale;
    return scale;
}

void EnlargeAreaAt(const uint32_t* from, int fromStride, const RECT& area, int scale, uint32_t* to, int toStride,
                   POINT at, uint32_t setBits)
{
    const int width = static_cast<int>(area.right - area.left);
    for (LONG y = area.top; y < area.bottom; ++y) {
        const uint32_t* in = from + static_cast<int64_t>(y) * fromStride + area.left;
        uint32_t* first = to + (at.y + static_cast<int64_t>(y - area.top) * scale) * toStride + at.x;
        if (scale == 1) {
            // A loop the compiler turns into vector copies: the block loop
            // below costs several times as much a pixel, and scale 1 is usual.
            for (int x = 0; x < width; ++x) first[x] = in[x] | setBits;
            continue;
        }
        uint32_t* out = first;
        for (int x = 0; x < width; ++x, out += scale) std::fill_n(out, scale, in[x] | setBits);
        // The other rows of the block repeat the first.
        for (int r = 1; r < scale; ++r)
            std::copy_n(first, static_cast<size_t>(width) * scale, first + static_cast<int64_t>(r) * toStride);
    }
}

RECT LogicalCover(const RECT& d, int scale)
{
    auto down = [scale](LONG v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    auto up = [scale](LONG v) { return v >= 0 ? (v + scale - 1) / scale : -(-v / scale); };
    return RECT{down(d.left), down(d.top), up(d.right), up(d.bottom)};
}
