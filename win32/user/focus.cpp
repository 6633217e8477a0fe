#include "user/focus.h"

#include <windows.h>

#include "user/accessible.h"
#include "user/window.h"

namespace {

Window* focusWindow;
Window* captureWindow;
Window* activeWindow;

bool IsSelfOrDescendant(const Window* w, const Window* ancestor)
{
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

}  // namespace

Window* FocusWindow() { return focusWindow; }
Window* CaptureWindow() { return captureWindow; }
Window* ActiveWindow() { return activeWindow; }

bool IsEnabledForInput(const Window* w)
{
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

void ForgetFocusAndCapture(Window* w)
{
    if (focusWindow == w) focusWindow = nullptr;
    if (captureWindow == w) captureWindow = nullptr;
    if (activeWindow == w) activeWindow = nullptr;
}

// A window that loses activation loses the mouse with it, as on Windows: a
// button held while another window is chosen does not stay pressed for ever.
void SetActiveWindow(Window* w, bool active)
{
    w->active = active;
    if (active) {
        activeWindow = w;
        NotifyAccessible(AccessibleChange::Activated, w);
        return;
    }
    if (activeWindow == w) activeWindow = nullptr;
    if (captureWindow && TopLevelOf(captureWindow) == w) ReleaseCapture();
}

HWND WINAPI GetFocus(void) { return HandleOf(focusWindow); }

HWND WINAPI SetFocus(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    if (hWnd && !w) return nullptr;
    Window* old = focusWindow;
    if (old == w) return HandleOf(old);
    focusWindow = w;
    if (old) CallWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (w && focusWindow == w) CallWindow(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(HandleOf(old)), 0);
    if (w && focusWindow == w) NotifyAccessible(AccessibleChange::Focus, w);
    return HandleOf(old);
}

HWND WINAPI GetCapture(void) { return HandleOf(captureWindow); }

HWND WINAPI SetCapture(HWND hWnd)
{
    Window* old = captureWindow;
    captureWindow = WindowFromHandle(hWnd);
    if (old && old != captureWindow) CallWindow(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return HandleOf(old);
}

BOOL WINAPI ReleaseCapture(void)
{
    Window* old = captureWindow;
    captureWindow = nullptr;
    if (old) CallWindow(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable)
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    if (wasDisabled == !bEnable) return wasDisabled;
    if (!bEnable) {
        if (focusWindow && (focusWindow == w || TopLevelOf(focusWindow) == w)) SetFocus(nullptr);
        // A child holding the capture is disabled with its parent; kept, it
        // would swallow all mouse input, a modal box's clicks included.
        if (captureWindow && IsSelfOrDescendant(captureWindow, w)) ReleaseCapture();
    }
    CallWindow(w, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}
