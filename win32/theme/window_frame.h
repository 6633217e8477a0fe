// The Windows-style frame and title bar, for backends that compose a screen
// of their own (the headless screen) and so draw what a window manager would.
#pragma once
#include <string>

#include "gdi/surface.h"

// Draws onto a screen image whose origin is the screen's: `outer` is the
// window's rectangle with its frame, `frame` and `caption` its metrics.
void DrawWindowFrame(Surface* screen, const RECT& outer, int frame, int caption, const std::string& titleUtf8,
                     bool active);

// The close box at the right end of the title bar of a window whose outer
// rectangle is `outer`; a click inside it asks to close the window.
RECT CloseBoxRect(const RECT& outer, int frame, int caption);
// A raised face-coloured button with a black cross.
void DrawCloseBox(Surface* screen, const RECT& box);
