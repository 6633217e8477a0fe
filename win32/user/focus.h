// Who gets input: the keyboard focus, the mouse capture, the active window
// and which windows are enabled (focus.cpp).
#pragma once

struct Window;

Window* FocusWindow();
Window* CaptureWindow();
// The window the display made active, or null.
Window* ActiveWindow();
// A window and its ancestors are all enabled.
bool IsEnabledForInput(const Window* w);
// A window that goes away holds neither focus, capture nor activation.
void ForgetFocusAndCapture(Window* w);
// The display activated or deactivated a top-level window.
void SetActiveWindow(Window* w, bool active);
