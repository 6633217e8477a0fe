// Where windows are and how big: moving and sizing, with the WM_MOVE and
// WM_SIZE messages sent from one place (geometry.cpp).
#pragma once
#include <windows.h>

struct Window;

// Client rectangle in the window's own client coordinates (left = top = 0).
RECT ClientRectOf(const Window* w);
// Where the window's client area lies in its top-level framebuffer.
POINT ClientOriginInTopLevel(const Window* w);
// A top-level window's client area on the screen.
RECT ClientScreenRect(const Window* w);
// The rectangle that maximizing gives a top-level window.
RECT MaximizedRect(const Window* w);

// Moves or sizes a window, invalidates what changed and sends the messages;
// `tellDisplay` is false where the display made the change itself.
void SetWindowRect(Window* w, const RECT& rect, bool repaint, bool tellDisplay = true);
// WM_SIZE and WM_MOVE for a window's present place, as if it came from nowhere.
void SendInitialSizeMessages(Window* w);
// WM_SIZE for the present client size and state.
void SendSizeMessage(Window* w);
