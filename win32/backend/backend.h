// The one interface between the USER layer and a display. Downwards, a table
// of slots that each backend fills in its Connect... definition; upwards, the
// reports at the end of this file, which USER defines. Backends only show the
// layer's pixels and report what the user and the display did; they never
// draw into a window's client area, so every backend shows the same picture.
//
// Every call, both ways, happens on the program's one thread. Coordinates are
// the layer's logical pixels: screen coordinates for positions, client
// coordinates (of the top-level window an event belongs to) for input.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A top-level window of the USER layer. To backends it is a token that they
// hand back in their reports; they never look inside.
struct Window;

// A backend's record of a top-level window. Each backend derives its own
// type from it, so that two backends in one program never share a type.
struct BackendWindow {};

struct BackendWindowSpec {
    HWND hwnd;           // the window's handle, for backends that ask USER about it through the Win32 API
    const char* titleUtf8;
    int x, y;            // client origin on the screen; ignored if !positioned
    bool positioned;     // false: let the display choose
    int width, height;   // client size
    int restoredWidth, restoredHeight;  // client size when not maximized (a window created maximized restores to it)
    DWORD style;         // the Win32 style, for backends that draw the frame (theme/window_frame.h)
    int frame;           // thickness of the window frame on each side (0: none)
    int caption;         // height of the title bar below the top frame (0: none)
    int minWidth, minHeight;  // the smallest client size the user may size it to (0: any)
    bool dialog;         // a transient, modal dialog of `owner`
    BackendWindow* owner;
};

struct Framebuffer {
    uint32_t* pixels;  // 0x00RRGGBB, top-down
    int width, height;
    int stride;        // in pixels
};

// Whether pixel memory held from an earlier size serves a new one: a resize
// costs less in used pages than in fresh ones, but a window once huge does
// not keep its memory for a small size.
inline bool HeldPixelsServe(size_t held, size_t needed)
{
    const size_t alwaysKept = size_t{1} << 20;
    return needed <= held && (held <= alwaysKept || held / 4 <= needed);
}

// What a backend is, for the entry point's choice. No choice is made by name.
enum BackendFlags : unsigned {
    BackendShowsWindows = 1u << 0,  // a person can see its windows
    BackendOnlyWhenNamed = 1u << 1, // never a default: used only when BUSOLKA_BACKEND names it
};

enum class ConnectResult {
    Connected,
    NoDisplay,  // the display is not there; the entry point may try another backend
    BadSetup,   // the backend's own configuration is wrong; the process ends with exit code 2
};

struct Backend {
    const char* name;         // what BUSOLKA_BACKEND says to choose it
    const char* description;  // one line, for messages and --help
    const char* variables;    // the environment variables it reads, the one naming its display first
    unsigned flags;           // BackendFlags

    // Opens the display. Never ends the process: on failure it prints why to
    // stderr, once, and says what kind of failure it was.
    ConnectResult (*Connect)(void);
    // Closes the display; windows may still exist. Called once, as the
    // process ends, also after the display was lost (then it must not touch it).
    void (*Disconnect)(void);
    // Size of the screen that maximized windows fill.
    void (*ScreenSize)(int* width, int* height);

    // May return null: USER then keeps the window, which is never shown.
    BackendWindow* (*CreateWindow)(Window* window, const BackendWindowSpec& spec);
    // The window goes, with its framebuffer if it still has one, and is no
    // longer shown. `bw` is never used again, and the backend makes no
    // report for its window after this returns. Called once for every window
    // CreateWindow made, also after the display was lost (then it must not
    // touch the display); never with null.
    void (*DestroyWindow)(BackendWindow* bw);
    // The title the display shows for the window from now on (its title bar,
    // a task list, the page's tab); null is the empty title. The text is
    // copied. Called at any time, shown or not.
    void (*SetTitle)(BackendWindow* bw, const char* titleUtf8);
    // Whether the display offers the user to close the window (a title-bar
    // close button, a window menu's Close). Windows start closable; called
    // before the window is first shown.
    void (*SetClosable)(BackendWindow* bw, bool closable);
    // Maps or unmaps; `maximized` asks the display to fill the screen.
    void (*Show)(BackendWindow* bw, bool visible, bool maximized);
    // USER moved or sized the window itself (not in answer to a report). The
    // backend may report the outcome through UserClientMoved later, as a
    // window manager does; a report of the geometry USER already has is nothing.
    void (*SetClientRect)(BackendWindow* bw, int x, int y, int width, int height);

    // Pixels for a client area of width × height (each at least 1); the
    // backend owns the memory (shared memory where the display offers it).
    // Contents are undefined. False: USER keeps the window without pixels.
    bool (*CreateFramebuffer)(BackendWindow* bw, int width, int height, Framebuffer* fb);
    // Shows the given rectangles of the framebuffer, which lie inside it and
    // may overlap. When it returns the backend has read those pixels: USER
    // draws on at once. USER hands over only pixels that changed since the
    // last present, or that the display said it lost (UserExposed).
    void (*PresentFramebuffer)(BackendWindow* bw, const RECT* rects, int count);
    // USER no longer draws into the framebuffer: its memory may be freed or
    // kept for the next one, and the pointer CreateFramebuffer gave is never
    // used again. USER calls it, while the window has a framebuffer, before
    // it asks for the next one and before DestroyWindow.
    void (*DestroyFramebuffer)(BackendWindow* bw);

    // Delivers pending reports to USER without waiting.
    void (*PollEvents)(void);
    // Waits until the backend has delivered at least one report, or may come
    // back with none (USER then asks again). GetMessage calls it with
    // everything presented and nothing of USER's held across the call, so a
    // backend may return to the host's own event loop inside it and be resumed
    // later (the browser build, through Asyncify); a backend that cannot block
    // the thread does so. The headless backend runs its next script command here.
    void (*WaitEvents)(void);
};

// The backend chosen at start-up; set by the entry point.
extern const Backend* ActiveBackend;

// Every backend compiled into this build, null-terminated, in the order the
// entry point tries the defaults.
const Backend* const* AllBackends();

// What backends report to USER. `window` is the token given to CreateWindow;
// a report for a window that has gone is ignored.
enum class MouseButton { Left, Right, Middle };

void UserMouseMove(Window* window, int x, int y);
void UserMouseButton(Window* window, int x, int y, MouseButton button, bool down);
// A key went down or up; `vk` is the Windows virtual key, `ch` the character
// it types without Shift, as a Unicode code point (0 for none). With window
// null, it goes to the focused window.
void UserKey(Window* window, unsigned vk, unsigned ch, bool down, bool alt, bool shift);
// The display sized or moved the window: new client origin and size.
void UserClientMoved(Window* window, int x, int y, int width, int height);
void UserMaximizedChanged(Window* window, bool maximized);
void UserMinimizedChanged(Window* window, bool minimized);
// The display made the window the active one, or took that away.
void UserActivated(Window* window, bool active);
// The display shows each logical pixel of the window as scale × scale pixels.
void UserScaleChanged(Window* window, int scale);
// The display lost what it showed of this part of the client area (an X
// Expose): USER presents the pixels it kept there again and sends no
// WM_PAINT, as Windows does since every top-level window keeps its pixels.
void UserExposed(Window* window, const RECT& area);
// The window system wants this part of the client area painted anew, as
// InvalidateRect asks: it goes into the update region and a WM_PAINT follows.
void UserInvalidated(Window* window, const RECT& area);
void UserCloseRequested(Window* window);
// The display went away: USER reports it and ends the process (exit code 1).
[[noreturn]] void UserDisplayLost(const char* why);

// What assistive technology is shown of USER's windows: the accessible
// objects Windows builds for standard windows and controls, as a snapshot a
// backend publishes, their default action, and notices of what changed.
// The roles Windows gives these windows (ROLE_SYSTEM_WINDOW, _DIALOG,
// _STATICTEXT, _PUSHBUTTON, _TITLEBAR).
enum class AccessibleRole { Window, Dialog, StaticText, PushButton, TitleBar };

// What of its window a node stands for: the window or control itself, or a
// part of the frame around it, which only a backend that draws the frame
// adds (USER's tree has only Whole).
enum class AccessiblePart { Whole, TitleBar, Minimize, Maximize, Restore, Close };

struct AccessibleNode {
    HWND hwnd;  // the window it stands for; a box's text and a frame's parts have their window's
    AccessibleRole role;
    AccessiblePart part;
    std::string name;           // UTF-8
    std::string defaultAction;  // empty where there is none
    RECT bounds;                // screen coordinates, logical pixels
    bool focused;
    bool active;     // a top-level window the display has activated
    bool isDefault;  // the button that Enter chooses
    bool enabled;
    std::vector<AccessibleNode> children;
};

// Visible top-level windows, bottom to top, with their visible controls.
std::vector<AccessibleNode> UserAccessibleTree();
// Does what the node's default action names: a button is clicked. False
// where the window has no action or takes no input now.
bool UserDoDefaultAction(HWND hwnd);

enum class AccessibleChange { Shown, Hidden, Destroyed, Focus, Activated, Text };
// One observer, set by the backend that publishes the tree; it runs inside
// USER's change, so it should only note the change and read the tree later.
using AccessibleObserver = void (*)(AccessibleChange change, HWND hwnd);
void SetAccessibleObserver(AccessibleObserver observer);
