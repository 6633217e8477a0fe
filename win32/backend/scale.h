// The one scale rule of every backend whose display has more pixels than the
// program's 96-dpi units, and the enlargement that shows them: each logical
// pixel as a whole scale × scale block, so that nothing is ever resampled.
#pragma once
#include <windows.h>

#include <cstdint>

// BUSOLKA_SCALE: a whole number from 1 to 16, taken as given; 0 where it is
// unset or not such a number.
int ScaleOverride(const char* busolkaScale);

// The display's own scale, display pixels per logical pixel, maybe
// fractional: GDK_SCALE where it is a whole factor, else the desktop's dots
// per inch over 96 (0 dpi: unknown, 1).
double DesktopDisplayScale(const char* gdkScale, double dpi);

// The whole scale to draw at: `override` where it is set; else the largest
// whole number that does not exceed `displayScale` (1.5 gives 1, 2.625 gives
// 2), lowered while a window of `window` logical pixels (its outer size, as
// it opens) would not fit a screen of `screen` display pixels. A zero size
// is unknown and limits nothing. Always at least 1.
int WholeScale(int override, double displayScale, SIZE window, SIZE screen);

// The X11 desktop's whole scale: WholeScale of BUSOLKA_SCALE, GDK_SCALE and
// Xft.dpi.
inline int DesktopScale(const char* busolkaScale, const char* gdkScale, double dpi, SIZE window, SIZE screen)
{
    return WholeScale(ScaleOverride(busolkaScale), DesktopDisplayScale(gdkScale, dpi), window, screen);
}

// Copies `area` of the logical pixels into `to` as blocks of scale × scale
// (nearest neighbour), the area's top left landing at display pixel `at`,
// with `setBits` set in every pixel (an alpha or padding byte).
void EnlargeAreaAt(const uint32_t* from, int fromStride, const RECT& area, int scale, uint32_t* to, int toStride,
                   POINT at, uint32_t setBits);
// The same into an image `scale` times as large as the logical one.
inline void EnlargeArea(const uint32_t* from, int fromStride, const RECT& area, int scale, uint32_t* to, int toStride)
{
    EnlargeAreaAt(from, fromStride, area, scale, to, toStride, POINT{area.left * scale, area.top * scale}, 0);
}

// The logical rectangle that covers a rectangle of display pixels.
RECT LogicalCover(const RECT& display, int scale);
