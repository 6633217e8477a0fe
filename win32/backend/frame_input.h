// What the left button does on a frame that the layer draws itself (the
// composed desktop's windows, Wayland's own frame), as Windows' default
// handling of the non-client area does it: a caption button pushes in on the
// press and acts on a release over it; the caption moves the window and a
// double click on it maximizes or restores; a double click on the
// system-menu icon closes; the edges size. Both backends keep one
// FramePointer per pointer and act on what these return.
#pragma once
#include <cstdint>

#include "theme/window_frame.h"

enum class FrameAction { None, Move, Size, Minimize, Maximize, Restore, Close };

struct FramePointer {
    FramePart pushed;        // the button held down, drawn pushed while the pointer is over it
    bool over;               // the pointer is over the pushed button
    FramePart lastPart;      // of the last press, for double clicks
    uint32_t lastTime;       // ms
    POINT lastAt;
    bool haveLast;
};

// Windows' double-click time and box (GetDoubleClickTime, SM_CXDOUBLECLK).
const uint32_t DoubleClickMs = 500;
const int DoubleClickBox = 4;

// A press of the left button on `part` at `at` (any coordinates, the same
// for every call), `timeMs` from any clock. Move and Size start a drag at
// once; a button that can act is pushed and acts only on release.
FrameAction FramePressed(FramePointer& pointer, FramePart part, const FrameState& state, POINT at, uint32_t timeMs);
// The pointer moved with the button down: whether the pushed button's look
// changed (the pointer left it or came back), so the frame is drawn again.
bool FramePointerMoved(FramePointer& pointer, FramePart part);
// The left button came up over `part`.
FrameAction FrameReleased(FramePointer& pointer, FramePart part, const FrameState& state);
// What a caption button does when a click on it is released over it, or
// None where it cannot act; the release's rule, for a press that comes
// another way (assistive technology).
FrameAction FrameButtonClicked(FramePart button, const FrameState& state);
// The button is no longer held (the pointer went away, the window went).
void FramePointerCancel(FramePointer& pointer);

// The state as drawn: a pushed button shows pushed only while the pointer is over it.
inline FramePart ShownPushed(const FramePointer& pointer) { return pointer.over ? pointer.pushed : FramePart::None; }
