// Asks a top-level window to close, as a window manager's close button does:
// WM_DELETE_WINDOW through WM_PROTOCOLS. For the X11 players.
#pragma once
#include <X11/Xlib.h>

inline void SendDeleteWindow(Display* d, Window w)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
}
