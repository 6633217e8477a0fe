// The x11 backend's event decoding, played by the fuzzer without a server:
// each input is a list of X events built from its bytes (the kinds whose
// handling asks the server nothing: exposes, configures, reparents, unmaps,
// close requests, buttons and motion, focus changes, for the program's window, a window of
// no one, or nothing), handed to X11DispatchEvent as XNextEvent would hand
// them, with USER on the headless backend taking the reports. USER must
// take whatever the server could send: no crash, no sanitizer report, and
// every message handled.
//
// The Wayland and browser backends have targets of their own:
// wayland_events_fuzz.cpp and web_events_fuzz.cpp.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "byte_reader.h"
#include "event_target.h"
#include "backend/x11_internal.h"
#include "user/user_query.h"

namespace {

const XWindow Root = 1, ProgramWindow = 2, Stranger = 3;
X11Window record;
HWND window;

// One event: its kind, the window it names, then the fields it has.
XEvent Event(ByteReader& in)
{
    static const int kinds[] = {Expose, ConfigureNotify, ReparentNotify, UnmapNotify, ClientMessage,
                                ButtonPress, ButtonRelease, MotionNotify};
    XEvent e = {};
    // The top byte values are the focus changes, so that older inputs keep their meaning.
    const uint8_t kind = in.Byte();
    e.type = kind >= 240 ? (kind & 1 ? FocusIn : FocusOut) : kinds[kind % 8];
    const XWindow windows[] = {ProgramWindow, Stranger, 0, ProgramWindow};
    e.xany.window = windows[in.Byte() % 4];
    switch (e.type) {
    case Expose:
        e.xexpose.x = in.S16();
        e.xexpose.y = in.S16();
        e.xexpose.width = static_cast<uint16_t>(in.S16());
        e.xexpose.height = static_cast<uint16_t>(in.S16());
        e.xexpose.count = in.Byte() % 4;
        break;
    case ConfigureNotify:
        e.xconfigure.send_event = in.Byte() & 1;
        e.xconfigure.x = in.S16();
        e.xconfigure.y = in.S16();
        // The server sends sizes of 1 to 32767; large ones only cost time here.
        e.xconfigure.width = 1 + static_cast<uint16_t>(in.S16()) % 640;
        e.xconfigure.height = 1 + static_cast<uint16_t>(in.S16()) % 640;
        e.xconfigure.border_width = in.Byte() % 8;
        // Only a reparented window's real configure asks the server where it is.
        if (record.parent != Root) e.xconfigure.send_event = True;
        break;
    case ReparentNotify:
        e.xreparent.parent = in.Byte() & 1 ? Root : 100 + in.Byte();
        break;
    case ClientMessage:
        e.xclient.message_type = in.Byte() & 1 ? x11.atoms.wmProtocols : in.U32();
        e.xclient.format = in.Byte() & 1 ? 32 : in.Byte();
        e.xclient.data.l[0] = in.Byte() & 1 ? static_cast<long>(x11.atoms.wmDeleteWindow) : in.U32();
        break;
    case ButtonPress:
    case ButtonRelease:
        e.xbutton.button = in.Byte() % 10;
        e.xbutton.x = in.S16();
        e.xbutton.y = in.S16();
        break;
    case MotionNotify:
        e.xmotion.x = in.S16();
        e.xmotion.y = in.S16();
        break;
    case FocusIn:
    case FocusOut:
        e.xfocus.mode = in.Byte() % 4;    // NotifyNormal, NotifyGrab, NotifyUngrab, NotifyWhileGrabbed
        e.xfocus.detail = in.Byte() % 8;  // NotifyAncestor .. NotifyDetailNone
        break;
    default:
        break;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartOnHeadless();
    RegisterTargetClass("X11EventsFuzz");
    window = CreateWindowExA(0, "X11EventsFuzz", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL, NULL,
                             NULL, NULL);
    if (!window) abort();
    // The x11 backend's state as a connection would leave it, with no display.
    x11.root = Root;
    x11.atoms.wmProtocols = 300;
    x11.atoms.wmDeleteWindow = 301;
    record.window = UserMainWindow();
    record.xwindow = ProgramWindow;
    x11.windows.push_back(&record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    record.parent = Root;
    record.exposed.clear();
    ByteReader in{data, size, 0};
    while (!in.Empty()) {
        XEvent e = Event(in);
        X11DispatchEvent(e);
        MSG m;
        for (int n = 0; n < 5000 && PeekMessageA(&m, NULL, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return 0;
}
