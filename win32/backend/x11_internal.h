// Shared state of the x11 backend. Only the x11_*.cpp files include this,
// so Xlib stays out of the rest of the layer.
#pragma once
#include "backend/backend.h"

// Xlib names its window handle `Window`, which is the USER layer's record.
#define Window XWindow
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef Window

#include <vector>

struct X11Window : BackendWindow {
    Window* window;
    XWindow xwindow;
    XWindow parent;       // the root, or a window manager's frame
    X11Window* owner;
    bool dialog;
    bool positioned;      // the layer chose the place, not the window manager
    bool mapRequested;
    bool viewable;
    bool iconic;          // the window manager unmapped it, as it does to minimize
    bool maximized;       // as the display last had it
    bool maximizedToReport;  // changed by us, for USER at the next PollEvents
    int x, y, width, height;  // client area on the screen, as USER knows it
    int minWidth, minHeight;  // the smallest client size the user may size it to
    std::vector<RECT> exposed;  // Expose rectangles of the burst in progress

    XImage* image;        // display pixels: the framebuffer enlarged x11.scale times
    std::vector<uint32_t> logical;  // the framebuffer USER draws into, when scaled
    int fbWidth, fbHeight;          // its logical size
    XShmSegmentInfo shm;
    bool shared;          // image is in MIT-SHM memory
};

struct X11Atoms {
    Atom wmProtocols, wmDeleteWindow, utf8String, netWmName, netWmPid, netWmState, netWmStateModal,
        netWmStateMaxVert, netWmStateMaxHorz, netWmWindowType, netWmWindowTypeDialog, netWmWindowTypeNormal,
        netSupportingWmCheck, motifWmHints;
};

struct X11State {
    Display* display;
    int screen;
    XWindow root;
    Visual* visual;
    int depth;
    GC gc;
    bool shmUsable;       // cleared for good once an attach fails
    X11Atoms atoms;
    std::vector<X11Window*> windows;
    unsigned delivered;   // reports made to USER, so WaitEvents knows it did something
    bool lost;            // the connection went; nothing may be sent on it
    int scale;            // display pixels per logical pixel, in each direction
    double dpi;           // Xft.dpi, 0 where the desktop does not set it
    bool scaleSettled;    // the first window chose the scale, which then stays
};

extern X11State x11;

X11Window* X11FindWindow(XWindow xwindow);
// A display coordinate in logical pixels (rounded down) and back.
int X11Logical(int displayPixels);
inline int X11Display(int logicalPixels) { return logicalPixels * (x11.scale > 1 ? x11.scale : 1); }
// Chooses the scale once, for the program's first window, whose outer size
// as it opens is `window` logical pixels; later calls keep it. Until then
// the scale is the desktop's, limited by no window.
void X11SettleScale(SIZE window);
// An EWMH window manager runs (it keeps _NET_SUPPORTING_WM_CHECK on the root).
bool X11HaveWindowManager();
// Runs `request` and reports whether the server answered it with an error,
// without the error reaching the general handler.
bool X11RequestFails(void (*request)(void* context), void* context);
[[noreturn]] void X11ConnectionLost();

// Slots of the table, by file.
BackendWindow* X11CreateWindow(Window* window, const BackendWindowSpec& spec);
void X11DestroyWindow(BackendWindow* backendWindow);
void X11SetTitle(BackendWindow* backendWindow, const char* titleUtf8);
void X11SetClosable(BackendWindow* backendWindow, bool closable);
void X11Show(BackendWindow* backendWindow, bool visible, bool maximized);
void X11SetClientRect(BackendWindow* backendWindow, int x, int y, int width, int height);
bool X11CreateFramebuffer(BackendWindow* backendWindow, int width, int height, Framebuffer* fb);
void X11PresentFramebuffer(BackendWindow* backendWindow, const RECT* rects, int count);
void X11DestroyFramebuffer(BackendWindow* backendWindow);
void X11PollEvents();
void X11WaitEvents();
// Turns one event read from the server into USER's reports. The event fuzz
// target calls it without a server, with events whose handling asks the
// server nothing: keys, maps and property changes ask it.
void X11DispatchEvent(XEvent& e);

// Reads _NET_WM_STATE: whether both maximized states are set.
bool X11ReadMaximized(X11Window* bw);
