// X events turned into the reports of backend/backend.h.
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "backend/accessibility_bus.h"
#include "backend/keys.h"
#include "backend/scale.h"
#include "backend/x11_internal.h"

namespace {

void Reported() { ++x11.delivered; }

// Where the client area's origin lies on the screen. Events of a window
// that a window manager reparented are relative to its frame.
void ScreenOrigin(X11Window* bw, const XConfigureEvent& e, int* x, int* y)
{
    // A window manager's synthetic ConfigureNotify is in root coordinates.
    if (e.send_event || bw->parent == x11.root) {
        *x = X11Logical(e.x + e.border_width);
        *y = X11Logical(e.y + e.border_width);
        return;
    }
    XWindow child;
    if (!XTranslateCoordinates(x11.display, bw->xwindow, x11.root, 0, 0, x, y, &child)) {
        *x = bw->x;
        *y = bw->y;
        return;
    }
    *x = X11Logical(*x);
    *y = X11Logical(*y);
}

void OnConfigure(X11Window* bw, const XConfigureEvent& e)
{
    int x, y;
    ScreenOrigin(bw, e, &x, &y);
    // The X window is never empty; a client area of nothing shows as 1 pixel.
    int width = e.width == X11Display(1) && bw->width == 0 ? 0 : X11Logical(e.width);
    int height = e.height == X11Display(1) && bw->height == 0 ? 0 : X11Logical(e.height);
    if (x == bw->x && y == bw->y && width == bw->width && height == bw->height) return;
    bw->x = x;
    bw->y = y;
    bw->width = width;
    bw->height = height;
    UserClientMoved(bw->window, x, y, width, height);
    Reported();
}

void OnExpose(X11Window* bw, const XExposeEvent& e)
{
    RECT r = LogicalCover(RECT{e.x, e.y, e.x + e.width, e.y + e.height}, x11.scale > 1 ? x11.scale : 1);
    // One that touches or overlaps another of the burst along a whole side
    // merges with it; the union is still exactly what was exposed.
    auto joins = [&](const RECT& o) {
        return r.left <= o.right && o.left <= r.right && r.top <= o.bottom && o.top <= r.bottom &&
               ((r.left == o.left && r.right == o.right) || (r.top == o.top && r.bottom == o.bottom));
    };
    auto it = std::find_if(bw->exposed.begin(), bw->exposed.end(), joins);
    if (it != bw->exposed.end()) {
        it->left = std::min(it->left, r.left);
        it->top = std::min(it->top, r.top);
        it->right = std::max(it->right, r.right);
        it->bottom = std::max(it->bottom, r.bottom);
    } else {
        bw->exposed.push_back(r);
    }
    // count is how many more of this burst follow.
    if (e.count > 0) return;
    std::vector<RECT> burst;
    burst.swap(bw->exposed);
    for (const RECT& area : burst) UserExposed(bw->window, area);
    Reported();
}

void OnKey(X11Window* bw, XKeyEvent e)
{
    // The key's own symbol, whatever the modifiers make of it.
    KeySym sym = XLookupKeysym(&e, 0);
    const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
    unsigned vk = 0, ch = 0;
    if (!name || !VirtualKeyOfName(name, &vk, &ch)) return;
    // What it types comes from the layout in use: with a Russian group the
    // key that is L types Д.
    KeySym typed = NoSymbol;
    unsigned int consumed = 0;
    unsigned typedVk, typedCh = 0;
    if (XkbLookupKeySym(x11.display, static_cast<KeyCode>(e.keycode), e.state & ~(ShiftMask | LockMask), &consumed, &typed) &&
        typed != NoSymbol && typed != sym) {
        const char* typedName = XKeysymToString(typed);
        if (typedName && VirtualKeyOfName(typedName, &typedVk, &typedCh) && typedCh) ch = typedCh;
    }
    UserKey(bw->window, vk, ch, e.type == KeyPress, (e.state & Mod1Mask) != 0, (e.state & ShiftMask) != 0);
    Reported();
}

void OnButton(X11Window* bw, const XButtonEvent& e)
{
    MouseButton button;
    switch (e.button) {
    case Button1: button = MouseButton::Left; break;
    case Button2: button = MouseButton::Middle; break;
    case Button3: button = MouseButton::Right; break;
    default: return;  // wheel steps and side buttons
    }
    UserMouseButton(bw->window, X11Logical(e.x), X11Logical(e.y), button, e.type == ButtonPress);
    Reported();
}

// The keyboard focus, given or taken by the window manager, is Windows'
// activation. A grab (a hot key, a window switcher, a frame being dragged)
// holds it only for a moment; focus that follows the pointer in is a
// crossing, not a choice; focus that moves into a window inside ours stays.
void OnFocus(X11Window* bw, const XFocusChangeEvent& e)
{
    if (e.mode == NotifyGrab || e.mode == NotifyUngrab) return;
    if (e.detail == NotifyPointer || e.detail == NotifyPointerRoot || e.detail == NotifyDetailNone) return;
    if (e.type == FocusOut && e.detail == NotifyInferior) return;
    UserActivated(bw->window, e.type == FocusIn);
    Reported();
}

void OnMap(X11Window* bw)
{
    bw->viewable = true;
    // Back from an icon: Windows repaints a restored window, though it kept
    // the pixels.
    if (bw->iconic) {
        bw->iconic = false;
        UserMinimizedChanged(bw->window, false);
        Reported();
    }
    // Without a window manager nobody gives a new window the keyboard, and
    // with the pointer elsewhere a dialog would never get its keys.
    if (X11HaveWindowManager()) return;
    XWindow w = bw->xwindow;
    X11RequestFails([](void* p) { XSetInputFocus(x11.display, *static_cast<XWindow*>(p), RevertToPointerRoot, CurrentTime); },
                    &w);
}

}  // namespace

void X11DispatchEvent(XEvent& e)
{
    X11Window* bw = X11FindWindow(e.xany.window);
    if (!bw) return;
    switch (e.type) {
    case Expose:
        OnExpose(bw, e.xexpose);
        break;
    case ConfigureNotify:
        OnConfigure(bw, e.xconfigure);
        break;
    case ReparentNotify:
        bw->parent = e.xreparent.parent;
        break;
    case MapNotify:
        OnMap(bw);
        break;
    case UnmapNotify:
        bw->viewable = false;
        // We did not withdraw it: a window manager made it an icon.
        if (bw->mapRequested && !bw->iconic) {
            bw->iconic = true;
            UserMinimizedChanged(bw->window, true);
            Reported();
        }
        break;
    case PropertyNotify:
        if (e.xproperty.atom == x11.atoms.netWmState) {
            bool maximized = X11ReadMaximized(bw);
            if (maximized != bw->maximized) {
                bw->maximized = maximized;
                UserMaximizedChanged(bw->window, maximized);
                Reported();
            }
        }
        break;
    case ClientMessage:
        if (e.xclient.message_type == x11.atoms.wmProtocols && e.xclient.format == 32 &&
            static_cast<Atom>(e.xclient.data.l[0]) == x11.atoms.wmDeleteWindow) {
            UserCloseRequested(bw->window);
            Reported();
        }
        break;
    case FocusIn:
    case FocusOut:
        OnFocus(bw, e.xfocus);
        break;
    case KeyPress:
    case KeyRelease:
        OnKey(bw, e.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        OnButton(bw, e.xbutton);
        break;
    case MotionNotify:
        UserMouseMove(bw->window, X11Logical(e.xmotion.x), X11Logical(e.xmotion.y));
        Reported();
        break;
    }
}

void X11PollEvents()
{
    if (!x11.display) return;
    for (X11Window* bw : x11.windows) {
        if (!bw->maximizedToReport) continue;
        bw->maximizedToReport = false;
        UserMaximizedChanged(bw->window, bw->maximized);
        Reported();
    }
    while (XPending(x11.display)) {
        XEvent e;
        XNextEvent(x11.display, &e);
        X11DispatchEvent(e);
    }
}

void X11WaitEvents()
{
    if (!x11.display) X11ConnectionLost();
    unsigned before = x11.delivered;
    for (;;) {
        // PollEvents ends with XPending, which flushes and reads what has
        // come. Nothing else may run before poll(): even XFlush can move
        // events into Xlib's queue, where poll() would never see them.
        X11PollEvents();
        if (x11.delivered != before) return;
        pollfd p = {ConnectionNumber(x11.display), POLLIN, 0};
        int ready = PollServingAccessibility(&p, 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            X11ConnectionLost();
        }
        // It served the accessibility bus, and may have run an action.
        if (ready == 0) return;
        // The server went away; reading would only tell us the same.
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) X11ConnectionLost();
    }
}
