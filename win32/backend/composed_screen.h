// For backends that are their own window manager and compositor (the
// headless screen, the browser page): where they put windows and how they
// draw a screen of them, so that all of them show the same screen.
#pragma once
#include <string>

#include "gdi/gdi_internal.h"
#include "theme/window_frame.h"

// The desktop of the classic scheme.
const uint32_t DesktopPixel = 0x3A6EA5;

// One window as the screen shows it.
struct ComposedWindow {
    RECT client;  // on the screen
    int frame, caption;
    FrameLook look;
    const std::string* titleUtf8;
    bool active;
    bool dialog;  // dialogs offer no closing: their close box is disabled
    const uint32_t* pixels;  // what was presented, `width` x `height` of it, from the client's origin
    int width, height, stride;
};

// The window's rectangle with its frame.
RECT OuterRect(const ComposedWindow& w);
// Its close box on the screen; empty for windows without one.
RECT CloseBoxOf(const ComposedWindow& w);
// Draws the frame, the title bar and the pixels, clipped to the screen.
void ComposeWindow(Surface* screen, const ComposedWindow& w);

// The client area of a window maximized on a screen, as Windows places it:
// the side and bottom frames beyond the screen's edges, the title bar along
// its top.
RECT MaximizedClientRect(int screenWidth, int screenHeight, int caption);
