// Where a point of the page lies on the program's screen. The canvas has
// exactly the device pixels it covers and shows each logical pixel as a
// whole scale × scale block of them, so a point in CSS pixels, as the
// page's events give it, is the device pixel it lies on over the scale.
// Inline, so that the native builds of the input's decoding have it too.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "backend/web_internal.h"

inline POINT PageToScreen(long x, long y)
{
    // Unknown before the page is read (the native builds): one to one.
    const double ratio = web.ratio > 0 ? web.ratio : 1;
    const int scale = web.scale > 0 ? web.scale : 1;
    auto logical = [&](long v) {
        // A ratio such as 1.15 is not exact in binary: 100 × 1.15 is 114.99999999999999.
        double device = std::floor(static_cast<double>(v) * ratio + 1e-6);
        // No page is a billion pixels wide; the clamp keeps the cast defined.
        return static_cast<LONG>(std::floor(std::clamp(device, -1e9, 1e9) / scale));
    };
    return POINT{logical(x), logical(y)};
}
