// Windows as the USER layer keeps them, and their registry: creating,
// showing and destroying windows (window.cpp).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/surface.h"
#include "gdi/region.h"
#include "user/class.h"

struct Window {
    HWND handle;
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
    bool active;      // the display's active window (top-level windows)
    int scale;        // how many display pixels a logical pixel takes (top-level windows)
    Region update;    // client coordinates
    bool erasePending;
    bool destroyed;
    // Top-level windows: the display's window and the client area's pixels
    // (user/surface.cpp).
    BackendWindow* backendWindow;
    Framebuffer framebuffer;
    Surface surface;
    bool presentWhole;                // a new framebuffer, not yet presented
    RECT presentAgain;                // what the display lost (exposed) and must be given again
};

// Null for a handle that names no live window.
Window* WindowFromHandle(HWND hwnd);
HWND HandleOf(Window* w);
// A window that was destroyed is no longer live, though its record stays.
bool IsLive(Window* w);
// Frees the records of destroyed windows once no window procedure runs.
void FreeDestroyedWindows();
// Records held: live windows and destroyed ones not yet freed.
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
bool IsVisibleOnScreen(const Window* w);  // it and all its ancestors are visible and not minimized
std::vector<Window*>& TopLevelWindows();   // in creation order

// Calls the window procedure directly, as SendMessage does.
LRESULT CallWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
