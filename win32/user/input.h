// Raw input as backends report it, queued until GetMessage turns it into
// messages for the window under the pointer, the capture or the focus
// (input.cpp).
#pragma once
#include "backend/backend.h"

bool HaveInput();
// Turns the oldest input into a message; false if it had no target.
bool TakeInputMessage(MSG* msg);
// Drops the input queued for a window that goes away.
void ForgetQueuedInputFor(Window* w);
// Whether Shift was held at the last key taken.
bool KeyIsShifted();
// The character (Unicode, without Shift) that the display said the last key
// taken types; 0 for none.
unsigned TypedCharacter();
// A close request from the display, queued with the input.
void QueueCloseRequest(Window* window);
