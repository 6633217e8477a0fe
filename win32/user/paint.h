// Update regions, paint messages and the DCs of windows (paint.cpp).
#pragma once
#include <windows.h>

struct Window;

// Invalidation with Windows' rules: the area is clipped to the client area,
// and children are included unless the window clips them.
void InvalidateClientArea(Window* w, const RECT* area, bool erase);
Window* WindowNeedingPaint();
// A window's record goes: DCs still obtained for it are let go.
void CloseDcsOf(Window* w);
