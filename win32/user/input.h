// Raw input as backends report it, queued until GetMessage turns it into
// messages for the window under the pointer, the capture or the focus.
#pragma once
#include "user/user_events.h"

struct InputEvent {
    enum Kind { Move, Button, Key, Close } kind;
    Window* top;
    int x, y;
    MouseButton button;
    bool down;
    unsigned vk, ch;
    bool alt, shift;
};

void QueueInput(const InputEvent& event);
bool HaveInput();
// Turns the oldest input into a message; false if it had no target.
bool TakeInputMessage(MSG* msg);
