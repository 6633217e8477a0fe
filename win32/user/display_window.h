// The display's side of a top-level window: its backend window, which shows
// the window's pixels (display_window.cpp).
#pragma once

struct Window;

// Creates the backend window and the pixels of the client area.
void CreateDisplayWindow(Window* w);
void DestroyDisplayWindow(Window* w);
// Tells the display what USER changed.
void ShowDisplayWindow(Window* w);
void PlaceDisplayWindow(Window* w);
void RetitleDisplayWindow(Window* w);
// Whether the display offers the user to close the window.
void OfferClose(Window* w, bool closable);
