// X focus events played into the x11 backend without a server. Xlib's
// names clash with the layer's (Window, Region), so they stay in
// x11_focus_events.cpp and the tests use these.
#pragma once

struct Window;

enum class Focus { In, Out };
enum class FocusMode { Normal, Grab, Ungrab, WhileGrabbed };
enum class FocusDetail { Ancestor, Inferior, Nonlinear, Pointer };

// Makes `window` the one window of the backend, as if it had created it.
void AttachX11Window(Window* window);
void DetachX11Windows();
// Dispatches one focus event for that window, as XNextEvent hands it over.
void PlayFocusEvent(Focus focus, FocusMode mode, FocusDetail detail);
