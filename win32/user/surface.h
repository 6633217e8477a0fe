// The pixels of a top-level window's client area and their present to the
// display (surface.cpp).
#pragma once
#include <windows.h>

struct Window;

// The framebuffer follows the client size, keeping what overlaps.
void SyncFramebuffer(Window* w);
// The pixels go away with the window's display.
void ReleaseFramebuffer(Window* w);
// Gives every display what changed in its window's pixels since the last time.
void PresentAllWindows();
// The display lost these pixels of a top-level window's client area.
void DisplayLostPixels(Window* w, const RECT& area);
