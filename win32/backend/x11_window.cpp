// Top-level windows of the x11 backend and the images that show their
// pixels. Each X window is the client area alone: the window manager's frame
// stands in for the layer's non-client frame.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/present_log.h"
#include "backend/scale.h"
#include "backend/x11_internal.h"

namespace {

const long EventMask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                       KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// _NET_WM_STATE client message actions.
const long NetWmStateRemove = 0, NetWmStateAdd = 1;

void SetAtomList(XWindow w, Atom property, const std::vector<Atom>& atoms)
{
    if (atoms.empty()) {
        XDeleteProperty(x11.display, w, property);
        return;
    }
    XChangeProperty(x11.display, w, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void SetIdentity(XWindow w)
{
    char name[] = "busolka", cls[] = "Busolka";
    XClassHint classHint = {name, cls};
    XSetClassHint(x11.display, w, &classHint);

    long pid = getpid();
    XChangeProperty(x11.display, w, x11.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);

    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        char* list[] = {host};
        XTextProperty text;
        if (XStringListToTextProperty(list, 1, &text)) {
            XSetWMClientMachine(x11.display, w, &text);
            XFree(text.value);
        }
    }

    Atom protocols[] = {x11.atoms.wmDeleteWindow};
    XSetWMProtocols(x11.display, w, protocols, 1);

    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(x11.display, w, hints);
    XFree(hints);
}

// Kept in step with the geometry: a window manager reads them when it
// takes the window on.
void SetSizeHints(X11Window* bw)
{
    XSizeHints* hints = XAllocSizeHints();
    int width = X11Display(std::max(1, bw->width)), height = X11Display(std::max(1, bw->height));
    hints->flags = PSize | PWinGravity;
    hints->width = width;
    hints->height = height;
    // Our positions are those of the client area, not of the frame.
    hints->win_gravity = StaticGravity;
    if (bw->positioned) {
        hints->flags |= USPosition | PPosition;
        hints->x = X11Display(bw->x);
        hints->y = X11Display(bw->y);
    }
    // A message box has no sizing border.
    if (bw->dialog) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    } else if (bw->minWidth > 0 || bw->minHeight > 0) {
        hints->flags |= PMinSize;
        hints->min_width = X11Display(std::max(1, bw->minWidth));
        hints->min_height = X11Display(std::max(1, bw->minHeight));
    }
    XSetWMNormalHints(x11.display, bw->xwindow, hints);
    XFree(hints);
}

void SendNetWmState(X11Window* bw, bool add)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = bw->xwindow;
    e.xclient.message_type = x11.atoms.netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = add ? NetWmStateAdd : NetWmStateRemove;
    e.xclient.data.l[1] = static_cast<long>(x11.atoms.netWmStateMaxVert);
    e.xclient.data.l[2] = static_cast<long>(x11.atoms.netWmStateMaxHorz);
    e.xclient.data.l[3] = 1;  // asked for by an application
    XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Without a window manager nobody else maximizes: fill the screen and let
// the ConfigureNotify that follows tell USER the new size.
void FillScreen(X11Window* bw, bool fill)
{
    if (fill) {
        int width = DisplayWidth(x11.display, x11.screen), height = DisplayHeight(x11.display, x11.screen);
        XMoveResizeWindow(x11.display, bw->xwindow, 0, 0, width, height);
    }
    if (bw->maximized != fill) {
        bw->maximized = fill;
        bw->maximizedToReport = true;
    }
}

bool CreateSharedImage(X11Window* bw, int width, int height)
{
    XShmSegmentInfo& shm = bw->shm;
    shm = XShmSegmentInfo{};
    XImage* image = XShmCreateImage(x11.display, x11.visual, x11.depth, ZPixmap, nullptr, &shm, width, height);
    if (!image) return false;
    if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
        XDestroyImage(image);
        return false;
    }
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (shm.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    image->data = shm.shmaddr;
    shm.readOnly = False;
    // A server that cannot reach our memory (another host, another IPC
    // namespace) refuses the attach with an error; we then stop trying.
    bool failed = X11RequestFails([](void* s) { XShmAttach(x11.display, static_cast<XShmSegmentInfo*>(s)); }, &shm);
    // Marked for removal now, the segment goes when both sides detach, even
    // if the process dies.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (failed) {
        x11.shmUsable = false;
        shmdt(shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    bw->image = image;
    bw->shared = true;
    return true;
}

bool CreatePlainImage(X11Window* bw, int width, int height)
{
    char* data = static_cast<char*>(malloc(static_cast<size_t>(width) * height * 4));
    if (!data) return false;
    XImage* image = XCreateImage(x11.display, x11.visual, x11.depth, ZPixmap, 0, data, width, height, 32, width * 4);
    if (!image) {
        free(data);
        return false;
    }
    // Our words are in host order; Xlib swaps them if the server differs.
    const uint32_t one = 1;
    image->byte_order = *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
    bw->image = image;
    bw->shared = false;
    return true;
}

}  // namespace

int X11Logical(int displayPixels)
{
    int s = x11.scale > 1 ? x11.scale : 1;
    return displayPixels >= 0 ? displayPixels / s : -((-displayPixels + s - 1) / s);
}

X11Window* X11FindWindow(XWindow xwindow)
{
    for (X11Window* bw : x11.windows)
        if (bw->xwindow == xwindow) return bw;
    return nullptr;
}

bool X11ReadMaximized(X11Window* bw)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool vert = false, horz = false;
    if (XGetWindowProperty(x11.display, bw->xwindow, x11.atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            vert = vert || atoms[i] == x11.atoms.netWmStateMaxVert;
            horz = horz || atoms[i] == x11.atoms.netWmStateMaxHorz;
        }
    }
    if (data) XFree(data);
    return vert && horz;
}

BackendWindow* X11CreateWindow(Window* window, const BackendWindowSpec& spec)
{
    if (!x11.display) return nullptr;
    // The window manager's frame is not known before the window is mapped;
    // the layer's own stands in for it.
    X11SettleScale(SIZE{spec.restoredWidth + 2 * spec.frame, spec.restoredHeight + 2 * spec.frame + spec.caption});
    int width = std::max(1, spec.width), height = std::max(1, spec.height);
    int x = spec.positioned ? spec.x : 0, y = spec.positioned ? spec.y : 0;

    XSetWindowAttributes a = {};
    // We paint every pixel; a background would flash before our image.
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.bit_gravity = NorthWestGravity;
    a.colormap = DefaultColormap(x11.display, x11.screen);
    a.event_mask = EventMask;
    XWindow w = XCreateWindow(x11.display, x11.root, X11Display(x), X11Display(y), X11Display(width), X11Display(height), 0, x11.depth, InputOutput, x11.visual,
                              CWBackPixmap | CWBorderPixel | CWBitGravity | CWColormap | CWEventMask, &a);

    X11Window* bw = new X11Window{};
    bw->window = window;
    bw->xwindow = w;
    bw->parent = x11.root;
    bw->owner = static_cast<X11Window*>(spec.owner);
    bw->dialog = spec.dialog;
    bw->positioned = spec.positioned;
    bw->x = x;
    bw->y = y;
    bw->width = spec.width;
    bw->height = spec.height;
    bw->minWidth = spec.minWidth;
    bw->minHeight = spec.minHeight;
    x11.windows.push_back(bw);

    SetIdentity(w);
    SetSizeHints(bw);
    if (spec.dialog && bw->owner) XSetTransientForHint(x11.display, w, bw->owner->xwindow);
    SetAtomList(w, x11.atoms.netWmWindowType,
                {spec.dialog ? x11.atoms.netWmWindowTypeDialog : x11.atoms.netWmWindowTypeNormal});
    X11SetTitle(bw, spec.titleUtf8);
    if (x11.scale > 1) UserScaleChanged(window, x11.scale);
    return bw;
}

void X11DestroyWindow(BackendWindow* backendWindow)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!bw) return;
    auto& all = x11.windows;
    all.erase(std::remove(all.begin(), all.end(), bw), all.end());
    for (X11Window* other : all)
        if (other->owner == bw) other->owner = nullptr;
    if (x11.display && bw->xwindow) {
        X11DestroyFramebuffer(bw);
        // With no window manager the focus would fall to the root; a dialog
        // hands it back to its owner.
        if (bw->dialog && bw->owner && bw->owner->viewable && !X11HaveWindowManager()) {
            XWindow owner = bw->owner->xwindow;
            X11RequestFails([](void* w) { XSetInputFocus(x11.display, *static_cast<XWindow*>(w), RevertToPointerRoot, CurrentTime); },
                            &owner);
        }
        XDestroyWindow(x11.display, bw->xwindow);
        XFlush(x11.display);
    }
    delete bw;
}

void X11SetTitle(BackendWindow* backendWindow, const char* titleUtf8)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw) return;
    const char* title = titleUtf8 ? titleUtf8 : "";
    XChangeProperty(x11.display, bw->xwindow, x11.atoms.netWmName, x11.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(strlen(title)));
    // WM_NAME for older window managers: Latin-1 or compound text where the
    // title converts, else UTF-8 as most toolkits now write it.
    char* list[] = {const_cast<char*>(title)};
    XTextProperty text = {};
    if (Xutf8TextListToTextProperty(x11.display, list, 1, XStdICCTextStyle, &text) == Success) {
        XSetWMName(x11.display, bw->xwindow, &text);
        XSetWMIconName(x11.display, bw->xwindow, &text);
        XFree(text.value);
    } else {
        if (text.value) XFree(text.value);
        XChangeProperty(x11.display, bw->xwindow, XA_WM_NAME, x11.atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), static_cast<int>(strlen(title)));
    }
    XFlush(x11.display);
}

void X11SetClosable(BackendWindow* backendWindow, bool closable)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw) return;
    if (closable) {
        XDeleteProperty(x11.display, bw->xwindow, x11.atoms.motifWmHints);
    } else {
        // Motif's flags, functions, decorations, input mode, status: only the
        // functions are limited, to moving the window.
        const long MwmHintsFunctions = 1, MwmFuncMove = 4;
        long hints[5] = {MwmHintsFunctions, MwmFuncMove, 0, 0, 0};
        XChangeProperty(x11.display, bw->xwindow, x11.atoms.motifWmHints, x11.atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 5);
    }
    XFlush(x11.display);
}

void X11Show(BackendWindow* backendWindow, bool visible, bool maximized)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw) return;
    if (!visible) {
        if (bw->mapRequested) XWithdrawWindow(x11.display, bw->xwindow, x11.screen);
        bw->mapRequested = false;
        XFlush(x11.display);
        return;
    }
    bool wm = X11HaveWindowManager();
    if (!bw->mapRequested) {
        // The state a window manager reads when it takes the window on.
        std::vector<Atom> state;
        if (bw->dialog) state.push_back(x11.atoms.netWmStateModal);
        if (maximized) {
            state.push_back(x11.atoms.netWmStateMaxVert);
            state.push_back(x11.atoms.netWmStateMaxHorz);
        }
        SetAtomList(bw->xwindow, x11.atoms.netWmState, state);
        if (wm)
            bw->maximized = maximized;
        else if (maximized)
            FillScreen(bw, true);
        XMapRaised(x11.display, bw->xwindow);
        bw->mapRequested = true;
    } else if (maximized != bw->maximized) {
        if (wm) {
            SendNetWmState(bw, maximized);
        } else {
            FillScreen(bw, maximized);
        }
    }
    XFlush(x11.display);
}

void X11SetClientRect(BackendWindow* backendWindow, int x, int y, int width, int height)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw) return;
    bw->x = x;
    bw->y = y;
    bw->width = width;
    bw->height = height;
    bw->positioned = true;
    SetSizeHints(bw);
    XMoveResizeWindow(x11.display, bw->xwindow, X11Display(x), X11Display(y), X11Display(std::max(1, width)),
                      X11Display(std::max(1, height)));
    XFlush(x11.display);
}

bool X11CreateFramebuffer(BackendWindow* backendWindow, int width, int height, Framebuffer* fb)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw || width <= 0 || height <= 0) return false;
    X11DestroyFramebuffer(bw);
    int imageWidth = X11Display(width), imageHeight = X11Display(height);
    if (!(x11.shmUsable && CreateSharedImage(bw, imageWidth, imageHeight)) && !CreatePlainImage(bw, imageWidth, imageHeight))
        return false;
    bw->fbWidth = width;
    bw->fbHeight = height;
    // Scaled, USER draws into logical pixels of our own, which a present
    // enlarges into the image.
    if (x11.scale > 1) {
        bw->logical.assign(static_cast<size_t>(width) * height, 0);
        *fb = Framebuffer{bw->logical.data(), width, height, width};
    } else {
        *fb = Framebuffer{reinterpret_cast<uint32_t*>(bw->image->data), width, height, bw->image->bytes_per_line / 4};
    }
    return true;
}

void X11PresentFramebuffer(BackendWindow* backendWindow, const RECT* rects, int count)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!x11.display || !bw || !bw->image) return;
    const int64_t began = PresentLogging() ? PresentClockNs() : 0;
    int sent = 0;
    long long pixels = 0;
    const int s = x11.scale > 1 ? x11.scale : 1;
    for (int i = 0; i < count; ++i) {
        int left = std::max<int>(0, rects[i].left), top = std::max<int>(0, rects[i].top);
        int right = std::min<int>(bw->fbWidth, rects[i].right);
        int bottom = std::min<int>(bw->fbHeight, rects[i].bottom);
        if (right <= left || bottom <= top) continue;
        if (s > 1)
            EnlargeArea(bw->logical.data(), bw->fbWidth, RECT{left, top, right, bottom}, s,
                        reinterpret_cast<uint32_t*>(bw->image->data), bw->image->bytes_per_line / 4);
        left *= s, top *= s, right *= s, bottom *= s;
        unsigned w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
        ++sent;
        pixels += static_cast<long long>(w) * h;
        if (bw->shared)
            XShmPutImage(x11.display, bw->xwindow, x11.gc, bw->image, left, top, left, top, w, h, False);
        else
            XPutImage(x11.display, bw->xwindow, x11.gc, bw->image, left, top, left, top, w, h);
    }
    // The server reads shared pixels when it handles the request; drawing on
    // before it has would tear the picture, and the rows that changed are
    // never sent again. WaitEvents reads whatever the round trip brought in.
    if (bw->shared && sent)
        XSync(x11.display, False);
    else
        XFlush(x11.display);
    if (PresentLogging()) {
        // The time logged is when the server has the pixels.
        XSync(x11.display, False);
        char details[64];
        snprintf(details, sizeof details, "image %dx%d shm %d", bw->image->width, bw->image->height, bw->shared ? 1 : 0);
        LogPresent(began, sent, pixels, details);
    }
}

void X11DestroyFramebuffer(BackendWindow* backendWindow)
{
    X11Window* bw = static_cast<X11Window*>(backendWindow);
    if (!bw || !bw->image) return;
    if (bw->shared) {
        if (x11.display) XShmDetach(x11.display, &bw->shm);
        bw->image->data = nullptr;
        XDestroyImage(bw->image);
        shmdt(bw->shm.shmaddr);
    } else {
        XDestroyImage(bw->image);  // frees the pixels too
    }
    bw->image = nullptr;
    bw->shared = false;
    std::vector<uint32_t>().swap(bw->logical);
    bw->fbWidth = bw->fbHeight = 0;
}
