// Windows and window classes as the USER layer keeps them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/gdi_internal.h"
#include "gdi/region.h"

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HBRUSH background;
};

struct ButtonState {
    bool pushed;    // drawn pressed
    bool tracking;  // the left button went down on it and is still held
    bool spaceDown;
};

struct Window {
    WindowClass* cls;
    WNDPROC proc;
    std::string text;  // Windows-1251
    DWORD style;
    DWORD exStyle;
    Window* parent;  // child windows only
    Window* owner;   // top-level windows only
    std::vector<Window*> children;
    int id;
    RECT rect;        // screen coordinates, or the parent's client coordinates for a child
    RECT normalRect;  // a top-level window's restored rectangle
    bool maximized;
    bool minimized;
    Region update;    // client coordinates
    bool erasePending;
    bool destroyed;
    ButtonState button;
    // Top-level windows: the display's window and the client area's pixels.
    BackendWindow* backendWindow;
    Framebuffer framebuffer;
    Surface surface;
    std::vector<uint32_t> presented;  // what the display was last given, where it compares
    RECT presentAgain;                // what the display lost (exposed) and must be given again
};

Window* WindowFromHandle(HWND hwnd);
HWND HandleOf(Window* w);
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
bool IsVisibleOnScreen(const Window* w);  // it and all its ancestors are visible
std::vector<Window*>& TopLevelWindows();   // in creation order

// Client rectangle in the window's own client coordinates (left = top = 0).
RECT ClientRectOf(const Window* w);
// Where the window's client area lies in its top-level framebuffer.
POINT ClientOriginInTopLevel(const Window* w);
// A top-level window's client area on the screen.
RECT ClientScreenRect(const Window* w);

WindowClass* FindClass(const char* name);
void RegisterBuiltinClasses();

// Calls the window procedure directly, as SendMessage does.
LRESULT CallWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Invalidation with Windows' rules: the area is clipped to the client area,
// and children are included unless the window clips them.
void InvalidateClientArea(Window* w, const RECT* area, bool erase);
Window* WindowNeedingPaint();

// Moves or sizes a window; sends the messages and invalidates what changed.
void SetWindowRect(Window* w, const RECT& rect, bool repaint);
// A top-level window's framebuffer follows its client size.
void SyncFramebuffer(Window* w);
void PresentAllWindows();
// The display lost these pixels of a top-level window's client area.
void DisplayLostPixels(Window* w, const RECT& area);

// Input routing.
Window* FocusWindow();
Window* CaptureWindow();
void ForgetWindow(Window* w);  // drops focus, capture and queued input for it

// Drawing helpers for the layer's own controls.
DWORD SysColour(int index);
