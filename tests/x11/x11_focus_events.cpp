#include "x11_focus_events.h"

#include "backend/x11_internal.h"

namespace {

const XWindow ProgramWindow = 2;
X11Window record;

}  // namespace

void AttachX11Window(Window* window)
{
    record = X11Window{};
    record.window = window;
    record.xwindow = ProgramWindow;
    x11.windows = {&record};
}

void DetachX11Windows() { x11.windows.clear(); }

void PlayFocusEvent(Focus focus, FocusMode mode, FocusDetail detail)
{
    static const int modes[] = {NotifyNormal, NotifyGrab, NotifyUngrab, NotifyWhileGrabbed};
    static const int details[] = {NotifyAncestor, NotifyInferior, NotifyNonlinear, NotifyPointer};
    XEvent e = {};
    e.xfocus.type = focus == Focus::In ? FocusIn : FocusOut;
    e.xfocus.window = ProgramWindow;
    e.xfocus.mode = modes[static_cast<int>(mode)];
    e.xfocus.detail = details[static_cast<int>(detail)];
    X11DispatchEvent(e);
}
