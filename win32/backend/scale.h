// The integer scale at which a display shows the layer's logical pixels, and
// the enlargement that shows them: each logical pixel as a scale × scale
// block. Any backend whose display has more pixels than the program's
// 96-dpi units uses these (x11 now; the output scale of Wayland and the
// browser's devicePixelRatio later).
#pragma once
#include <windows.h>

#include <cstdint>

// BUSOLKA_SCALE where it is set, else GDK_SCALE, else the desktop's dots per
// inch over 96, rounded (0 dpi: unknown). Always at least 1.
int DesktopScale(const char* busolkaScale, const char* gdkScale, double dpi);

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
