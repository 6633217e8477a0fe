// The registry of windows, and creating, showing and destroying them.
#include "user/window.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "trace.h"
#include "user/accessible.h"
#include "user/display_window.h"
#include "user/focus.h"
#include "user/geometry.h"
#include "user/input.h"
#include "user/user_query.h"
#include "user/message.h"
#include "user/paint.h"

namespace {

// Registries are never destroyed: what they hold lives until the process
// ends, and must stay reachable while exit handlers run.
std::unordered_map<HWND, Window*>& LiveHandles()
{
    static auto* live = new std::unordered_map<HWND, Window*>;
    return *live;
}

std::unordered_set<Window*>& LiveWindows()
{
    static auto* live = new std::unordered_set<Window*>;
    return *live;
}

// A destroyed window's record stays until no window procedure runs at all:
// one still running for it, or for its owner in a modal loop, may use it.
std::vector<Window*>& DestroyedWindows()
{
    static auto* dead = new std::vector<Window*>;
    return *dead;
}

// Handles are numbers never given twice, so a handle kept past its window's
// end names nothing, not a later window that took the same memory.
uintptr_t lastHandle = 0x10000;
// Window procedures running, counting nested ones.
int proceduresRunning;

// Where a top-level window goes when the program lets the system choose.
const int DefaultX = 40, DefaultY = 40;

}  // namespace

Window* WindowFromHandle(HWND hwnd)
{
    auto it = LiveHandles().find(hwnd);
    return it == LiveHandles().end() ? nullptr : it->second;
}

HWND HandleOf(Window* w) { return w ? w->handle : nullptr; }

int WindowRecordCount() { return static_cast<int>(LiveWindows().size() + DestroyedWindows().size()); }

void FreeDestroyedWindows()
{
    if (proceduresRunning > 0) return;
    for (Window* w : DestroyedWindows()) {
        CloseDcsOf(w);
        delete w;
    }
    DestroyedWindows().clear();
}

bool IsLive(Window* w) { return w && LiveWindows().count(w); }

bool IsTopLevel(const Window* w) { return w->parent == nullptr; }

Window* TopLevelOf(Window* w)
{
    while (w && w->parent) w = w->parent;
    return w;
}

bool IsVisibleOnScreen(const Window* w)
{
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->minimized) return false;
    return true;
}

std::vector<Window*>& TopLevelWindows()
{
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

LRESULT CallWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!w || w->destroyed || !w->proc) return 0;
    ++proceduresRunning;
    LRESULT result;
    if (!Win32MessageObserver) {
        result = w->proc(HandleOf(w), msg, wParam, lParam);
    } else {
        const MSG message = {HandleOf(w), msg, wParam, lParam, 0, {0, 0}};
        Win32MessageObserver(message, false);
        result = w->proc(message.hwnd, msg, wParam, lParam);
        Win32MessageObserver(message, true);
    }
    --proceduresRunning;
    return result;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID lpParam)
{
    WIN32_TRACE("CreateWindowExA", dwExStyle, dwStyle, X, Y, nWidth, nHeight, reinterpret_cast<intptr_t>(hWndParent),
                reinterpret_cast<intptr_t>(hMenu));
    WindowClass* cls = FindClass(lpClassName);
    if (!cls) return nullptr;
    Window* parent = WindowFromHandle(hWndParent);
    if ((dwStyle & WS_CHILD) && !parent) return nullptr;
    Window* w = new Window{};
    w->cls = cls;
    w->proc = cls->proc;
    w->text = lpWindowName ? lpWindowName : "";
    w->style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = dwExStyle;
    w->scale = 1;
    if (dwStyle & WS_CHILD) {
        w->parent = parent;
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(hMenu));
        if (X == CW_USEDEFAULT) X = Y = 0;
        if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
    } else {
        w->owner = parent ? TopLevelOf(parent) : nullptr;
        int sw = 0, sh = 0;
        if (ActiveBackend) ActiveBackend->ScreenSize(&sw, &sh);
        if (X == CW_USEDEFAULT) X = DefaultX, Y = DefaultY;
        if (nWidth == CW_USEDEFAULT) nWidth = sw * 3 / 4, nHeight = sh * 3 / 4;
    }
    w->rect = RECT{X, Y, X + std::max(0, nWidth), Y + std::max(0, nHeight)};
    w->normalRect = w->rect;
    lastHandle += 4;
    w->handle = reinterpret_cast<HWND>(lastHandle);
    LiveHandles()[w->handle] = w;
    LiveWindows().insert(w);
    if (parent && (dwStyle & WS_CHILD))
        parent->children.push_back(w);
    else
        TopLevelWindows().push_back(w);
    // A window created maximized is maximized while still hidden.
    if (!(dwStyle & WS_CHILD) && (dwStyle & WS_MAXIMIZE)) {
        w->maximized = true;
        w->rect = MaximizedRect(w);
    }
    if (!(dwStyle & WS_CHILD)) CreateDisplayWindow(w);
    if (!CallWindow(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(lpParam)) ||
        CallWindow(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(lpParam)) == -1) {
        DestroyWindow(HandleOf(w));
        return nullptr;
    }
    SendInitialSizeMessages(w);
    if (dwStyle & WS_VISIBLE) ShowWindow(HandleOf(w), SW_SHOW);
    return HandleOf(w);
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    CallWindow(w, WM_DESTROY, 0, 0);
    std::vector<Window*> children = w->children;
    for (Window* c : children) DestroyWindow(HandleOf(c));
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        if (IsVisibleOnScreen(w)) InvalidateClientArea(w->parent, &w->rect, true);
    } else {
        auto& tops = TopLevelWindows();
        tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
    }
    ForgetFocusAndCapture(w);
    ForgetQueuedInputFor(w);
    ForgetPostedMessagesFor(w);
    CallWindow(w, WM_NCDESTROY, 0, 0);
    DestroyDisplayWindow(w);
    w->destroyed = true;
    LiveHandles().erase(w->handle);
    LiveWindows().erase(w);
    DestroyedWindows().push_back(w);
    NotifyAccessible(AccessibleChange::Destroyed, w);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    WIN32_TRACE("ShowWindow", reinterpret_cast<intptr_t>(hWnd), nCmdShow);
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool top = IsTopLevel(w);
    switch (nCmdShow) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        CallWindow(w, WM_SHOWWINDOW, FALSE, 0);
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (w->parent) InvalidateClientArea(w->parent, &w->rect, true);
        if (FocusWindow() && TopLevelOf(FocusWindow()) == w && top) SetFocus(nullptr);
        ShowDisplayWindow(w);
        NotifyAccessible(AccessibleChange::Hidden, w);
        return TRUE;
    case SW_SHOWMAXIMIZED:
        if (top && !w->maximized) {
            w->normalRect = w->rect;
            w->maximized = true;
            SetWindowRect(w, MaximizedRect(w), true);
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
        w->minimized = false;
        if (top && w->maximized) {
            w->maximized = false;
            SetWindowRect(w, w->normalRect, true);
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->minimized = true;
        break;
    default:
        break;
    }
    w->style |= WS_VISIBLE;
    if (!wasVisible) {
        CallWindow(w, WM_SHOWWINDOW, TRUE, 0);
        InvalidateClientArea(w, nullptr, true);
    }
    ShowDisplayWindow(w);
    if (!wasVisible) NotifyAccessible(AccessibleChange::Shown, w);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return WindowFromHandle(hWnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

// A child's parent, or a top-level window's owner, as on Windows.
HWND WINAPI GetParent(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return nullptr;
    return HandleOf(w->parent ? w->parent : w->owner);
}

int WINAPI GetDlgCtrlID(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w ? w->id : 0;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    Window* w = WindowFromHandle(hDlg);
    if (!w) return nullptr;
    for (Window* c : w->children)
        if (c->id == nIDDlgItem) return HandleOf(c);
    return nullptr;
}
