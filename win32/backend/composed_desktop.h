// The desktop of the backends that are their own window manager and
// compositor: the headless screen and the browser page (and, for its frame
// alone, Wayland where the compositor draws none). It keeps the windows,
// their stacking and activation, what each presented, and the screen image
// with each window's frame, and it answers the pointer on the screen: the
// client area's presses go to USER, the frame's are the frame's, from the
// same layout that draws it (theme/window_frame.h).
//
// Its functions that share a backend slot's name and signature keep that
// slot's contract (backend.h); a backend puts them in its table or calls them
// from its own slot.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/frame_input.h"
#include "theme/window_frame.h"

// The desktop of the classic scheme.
const uint32_t DesktopPixel = 0x3A6EA5;

struct FreePixels {
    void operator()(uint32_t* p) const;
};
using PixelMemory = std::unique_ptr<uint32_t[], FreePixels>;

struct DesktopWindow : BackendWindow {
    Window* window;  // USER's token
    HWND hwnd;       // for what backends ask USER through the Win32 API
    DesktopWindow* owner;
    std::string titleUtf8;
    FrameLook look;
    bool dialog;
    bool closable;
    bool visible, maximized;
    bool pinned;           // the display keeps it maximized (the page's main window)
    bool maximizePending;  // to be maximized at the next report
    RECT client;           // on the screen
    RECT restored;         // the client rectangle a restore goes back to
    // Zeroed by calloc, so that pages nothing touches cost nothing: the
    // first framebuffer of a window created maximized is often never shown.
    PixelMemory pixels;  // the framebuffer USER draws into
    PixelMemory shown;   // what was presented, framebuffer-sized
    int fbWidth, fbHeight;
    size_t fbCapacity;  // pixels that `pixels` and `shown` hold
    // The last framebuffer's memory, kept for the next one: USER makes a
    // framebuffer for every new size, and fresh pages cost more than
    // clearing used ones.
    PixelMemory sparePixels, spareShown;
    size_t spareCount;
};

struct Desktop {
    int width, height;  // the screen, in logical pixels
    bool canMinimize;   // there is somewhere to minimize to
    std::vector<DesktopWindow*> windows;  // bottom to top
    DesktopWindow* reportedActive;
    // The pointer: a client-area press held by `grab`, or a frame press.
    DesktopWindow* grab;
    DesktopWindow* framePressed;
    FramePointer framePointer;
    bool moving;
    POINT moveFrom;
    // The screen image, composed when asked for.
    std::vector<uint32_t> screen;
    bool recompose;             // all of it must be drawn again
    std::vector<RECT> changed;  // screen areas drawn since the last take
};

extern Desktop desktop;

// Starts the desktop over on a screen of width × height.
void DesktopReset(int width, int height, bool canMinimize);
// The screen has a new size: maximized windows follow at the next report.
void DesktopResize(int width, int height);

BackendWindow* DesktopCreateWindow(Window* window, const BackendWindowSpec& spec);
void DesktopDestroyWindow(BackendWindow* bw);
void DesktopSetTitle(BackendWindow* bw, const char* titleUtf8);
void DesktopSetClosable(BackendWindow* bw, bool closable);
void DesktopShow(BackendWindow* bw, bool visible, bool maximized);
void DesktopSetClientRect(BackendWindow* bw, int x, int y, int width, int height);
bool DesktopCreateFramebuffer(BackendWindow* bw, int width, int height, Framebuffer* fb);
void DesktopPresentFramebuffer(BackendWindow* bw, const RECT* rects, int count);
void DesktopDestroyFramebuffer(BackendWindow* bw);

// Reports what the desktop did to windows since the last call: maximizing
// and activation (the topmost visible window is the active one). True if
// there was anything to report.
bool DesktopReport();

// The pointer at a screen point, with the time in ms of any clock. Moves go
// to the window under it (or the one holding the button); presses raise and
// activate the window they land on. A right click (a finger held down) goes
// only to a client area, and not while the left button is down.
enum class PointerEvent { Move, Press, Release, RightClick };
void DesktopPointer(PointerEvent kind, int x, int y, uint32_t timeMs);

// Maximizes the window on the screen now and keeps it so (the page's main
// window, headless `maximize`), or lets it be sized again.
void DesktopPin(DesktopWindow* dw, bool pinned);
// Sets the client size, keeping the origin, as the user sizing it would.
void DesktopSizeClient(DesktopWindow* dw, int width, int height);

// The topmost visible window at a screen point, or null.
DesktopWindow* DesktopWindowAt(int x, int y);
// The first window that is not a dialog (the program's main window), or null.
DesktopWindow* DesktopMainWindow();
// The topmost visible dialog, or null.
DesktopWindow* DesktopTopDialog();
// The window's outer rectangle and its frame's parts, on the screen.
FrameLayout DesktopLayoutOf(const DesktopWindow* dw);
FrameState DesktopFrameStateOf(const DesktopWindow* dw);

// The accessible tree with the frames the desktop draws: each top-level
// window's title bar and its buttons, with the look and state drawn
// (AccessibleHost's decorate).
void DesktopDecorateAccessible(std::vector<AccessibleNode>& tree);
// Does what a click's release on that caption button does, as the frame
// does it; false where the click would do nothing (a greyed button, a
// window waiting for its box, a button it does not have) (AccessibleHost's press).
bool DesktopPressFramePart(HWND hwnd, AccessiblePart part);

// The screen image is lost: all of it is drawn again at the next compose.
void DesktopRecompose();
// Brings the screen image up to date: desktop, then each visible window with
// its frame, bottom to top.
void DesktopCompose();
// Composes, and hands over the screen areas drawn since the last call.
void DesktopTakeChanges(std::vector<RECT>& areas);
