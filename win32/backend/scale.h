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

// Copies `area` of the logical pixels into `to`, which is `scale` times as
// large in each direction, as blocks of scale × scale (nearest neighbour).
void EnlargeArea(const uint32_t* from, int fromStride, const RECT& area, int scale, uint32_t* to, int toStride);

// The logical rectangle that covers a rectangle of display pixels.
RECT LogicalCover(const RECT& display, int scale);
