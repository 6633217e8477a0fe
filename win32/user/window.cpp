// Creating, showing, moving and destroying windows.
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "codepages.h"
#include "trace.h"
#include "gdi/deferred_fill.h"
#include "user/nonclient.h"

namespace {

// Registries are never destroyed: what they hold lives until the process
// ends, and must stay reachable while exit handlers run.
std::unordered_set<Window*>& LiveWindows()
{
    static auto* live = new std::unordered_set<Window*>;
    return *live;
}

// Destroyed windows stay allocated, so that a procedure still running for one
// never touches freed memory; their handles are no longer valid.
std::vector<Window*>& DestroyedWindows()
{
    static auto* dead = new std::vector<Window*>;
    return *dead;
}

Window* focusWindow;
Window* captureWindow;

// Where a top-level window goes when the program lets the system choose.
const int DefaultX = 40, DefaultY = 40;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT WindowRectForClient(DWORD style, const RECT& client)
{
    RECT r = client;
    AdjustWindowRectEx(&r, style, FALSE, 0);
    return r;
}

RECT MaximizedRect(const Window* w)
{
    int sw = 0, sh = 0;
    if (ActiveBackend) ActiveBackend->ScreenSize(&sw, &sh);
    return WindowRectForClient(w->style, RECT{0, 0, sw, sh});
}

std::string Utf8Of(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char32_t cp = DecodeByte(Cp1251, c);
        if (cp == 0) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void CreateDisplayWindow(Window* w)
{
    if (!ActiveBackend) return;
    RECT client = ClientScreenRect(w);
    std::string title = Utf8Of(w->text);
    BackendWindowSpec spec = {};
    spec.titleUtf8 = title.c_str();
    spec.x = client.left;
    spec.y = client.top;
    spec.positioned = true;
    spec.width = client.right - client.left;
    spec.height = client.bottom - client.top;
    spec.dialog = w->owner != nullptr;
    spec.owner = w->owner ? w->owner->backendWindow : nullptr;
    w->backendWindow = ActiveBackend->CreateWindow(w, spec);
    SyncFramebuffer(w);
}

void SendSizeMessages(Window* w, const RECT& oldRect, const RECT& oldClient)
{
    RECT client = ClientRectOf(w);
    if (w->rect.left != oldRect.left || w->rect.top != oldRect.top) {
        POINT origin = IsTopLevel(w) ? POINT{ClientScreenRect(w).left, ClientScreenRect(w).top}
                                     : POINT{w->rect.left, w->rect.top};
        CallWindow(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (client.right != oldClient.right || client.bottom != oldClient.bottom)
        CallWindow(w, WM_SIZE, w->maximized ? 2 /* SIZE_MAXIMIZED */ : 0, MAKELPARAM(client.right, client.bottom));
}

void ShowDisplayWindow(Window* w)
{
    if (IsTopLevel(w) && ActiveBackend && w->backendWindow)
        ActiveBackend->Show(w->backendWindow, (w->style & WS_VISIBLE) != 0, w->maximized);
}

}  // namespace

Window* WindowFromHandle(HWND hwnd)
{
    Window* w = reinterpret_cast<Window*>(hwnd);
    return LiveWindows().count(w) ? w : nullptr;
}

HWND HandleOf(Window* w) { return reinterpret_cast<HWND>(w); }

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

RECT ClientRectOf(const Window* w)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    LONG width = std::max<LONG>(0, w->rect.right - w->rect.left - 2 * m.frame);
    LONG height = std::max<LONG>(0, w->rect.bottom - w->rect.top - 2 * m.frame - m.caption);
    return RECT{0, 0, width, height};
}

static POINT ClientOffset(const Window* w)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    return POINT{m.frame, m.frame + m.caption};
}

POINT ClientOriginInTopLevel(const Window* w)
{
    POINT p = {0, 0};
    for (; w->parent; w = w->parent) {
        POINT off = ClientOffset(w);
        p.x += w->rect.left + off.x;
        p.y += w->rect.top + off.y;
    }
    return p;
}

RECT ClientScreenRect(const Window* w)
{
    POINT off = ClientOffset(w);
    RECT c = ClientRectOf(w);
    LONG x = w->rect.left + off.x, y = w->rect.top + off.y;
    return RECT{x, y, x + c.right, y + c.bottom};
}

LRESULT CallWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!w || w->destroyed || !w->proc) return 0;
    return w->proc(HandleOf(w), msg, wParam, lParam);
}

void SyncFramebuffer(Window* w)
{
    if (!IsTopLevel(w) || !ActiveBackend || !w->backendWindow) return;
    RECT c = ClientRectOf(w);
    if (w->framebuffer.pixels && w->surface.width == c.right && w->surface.height == c.bottom) return;
    SettleFill(&w->surface);
    // Keep what the old pixels showed where the new area overlaps them.
    std::vector<uint32_t> kept;
    int keptWidth = std::min<int>(w->surface.width, c.right), keptHeight = std::min<int>(w->surface.height, c.bottom);
    if (w->framebuffer.pixels && keptWidth > 0 && keptHeight > 0) {
        kept.resize(static_cast<size_t>(keptWidth) * keptHeight);
        for (int y = 0; y < keptHeight; ++y)
            std::memcpy(&kept[static_cast<size_t>(y) * keptWidth], w->surface.bits + static_cast<int64_t>(y) * w->surface.stride,
                        sizeof(uint32_t) * keptWidth);
    }
    if (w->framebuffer.pixels) ActiveBackend->DestroyFramebuffer(w->backendWindow);
    w->framebuffer = Framebuffer{};
    // Displays cannot hold an empty image; the surface keeps the true size.
    if (!ActiveBackend->CreateFramebuffer(w->backendWindow, std::max<int>(1, c.right), std::max<int>(1, c.bottom),
                                          &w->framebuffer)) {
        w->framebuffer = Framebuffer{};
        w->surface = Surface{};
        return;
    }
    w->surface.bits = w->framebuffer.pixels;
    w->surface.stride = w->framebuffer.stride;
    w->surface.width = c.right;
    w->surface.height = c.bottom;
    w->surface.dirty = RECT{0, 0, 0, 0};
    w->presented.clear();
    for (int y = 0; y < w->framebuffer.height; ++y)
        std::fill_n(w->surface.bits + static_cast<int64_t>(y) * w->surface.stride, w->framebuffer.width, 0xFFFFFFu);
    for (int y = 0; y < keptHeight && !kept.empty(); ++y)
        std::memcpy(w->surface.bits + static_cast<int64_t>(y) * w->surface.stride, &kept[static_cast<size_t>(y) * keptWidth],
                    sizeof(uint32_t) * keptWidth);
    MarkDirty(&w->surface, RECT{0, 0, c.right, c.bottom});
}

// The rows of `dirty` that differ from what was presented, as rectangles of
// consecutive changed rows; the presented copy takes the new pixels. Rows are
// compared with memcmp, in blocks, since most of a redraw repeats itself.
static std::vector<RECT> ChangedRects(Window* w, const RECT& dirty, bool& whole)
{
    Surface& s = w->surface;
    std::vector<uint32_t>& shown = w->presented;
    std::vector<RECT> rects;
    whole = shown.size() != static_cast<size_t>(s.width) * s.height;
    if (whole) {
        shown.assign(static_cast<size_t>(s.width) * s.height, 0);
        for (int y = 0; y < s.height; ++y)
            std::memcpy(&shown[static_cast<size_t>(y) * s.width], s.bits + static_cast<int64_t>(y) * s.stride,
                        sizeof(uint32_t) * s.width);
        rects.push_back(RECT{0, 0, s.width, s.height});
        return rects;
    }
    const LONG block = 64;  // pixels
    for (LONG y = dirty.top; y < dirty.bottom; ++y) {
        const uint32_t* now = s.bits + static_cast<int64_t>(y) * s.stride;
        uint32_t* before = &shown[static_cast<size_t>(y) * s.width];
        const size_t width = static_cast<size_t>(dirty.right - dirty.left);
        if (std::memcmp(now + dirty.left, before + dirty.left, width * sizeof(uint32_t)) == 0) continue;
        LONG left = dirty.left, right = dirty.right;
        while (left + block <= right && std::memcmp(now + left, before + left, block * sizeof(uint32_t)) == 0) left += block;
        while (right - block >= left && std::memcmp(now + right - block, before + right - block, block * sizeof(uint32_t)) == 0)
            right -= block;
        while (now[left] == before[left]) ++left;
        while (now[right - 1] == before[right - 1]) --right;
        std::memcpy(before + left, now + left, sizeof(uint32_t) * (right - left));
        RECT* last = rects.empty() ? nullptr : &rects.back();
        if (last && last->bottom == y) {
            last->left = std::min(last->left, left);
            last->right = std::max(last->right, right);
            last->bottom = y + 1;
        } else {
            rects.push_back(RECT{left, y, right, y + 1});
        }
    }
    return rects;
}

static RECT BoundingBox(const RECT& a, const RECT& b)
{
    if (RectIsEmpty(a)) return b;
    if (RectIsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void DisplayLostPixels(Window* w, const RECT& area)
{
    RECT lost = RectIntersection(area, RECT{0, 0, w->surface.width, w->surface.height});
    w->presentAgain = BoundingBox(w->presentAgain, lost);
    if (!RectIsEmpty(lost)) MarkDirty(&w->surface, lost);
}

void PresentAllWindows()
{
    if (!ActiveBackend) return;
    for (Window* w : TopLevelWindows()) {
        SettleFill(&w->surface);
        if (!w->backendWindow || !w->framebuffer.pixels || RectIsEmpty(w->surface.dirty)) continue;
        RECT dirty = RectIntersection(w->surface.dirty, RECT{0, 0, w->surface.width, w->surface.height});
        w->surface.dirty = RECT{0, 0, 0, 0};
        if (!IsVisibleOnScreen(w) || RectIsEmpty(dirty)) continue;
        if (!ActiveBackend->presentOnlyChanges) {
            ActiveBackend->PresentFramebuffer(w->backendWindow, &dirty, 1);
            continue;
        }
        bool whole = false;
        std::vector<RECT> changed = ChangedRects(w, dirty, whole);
        RECT again = w->presentAgain;
        w->presentAgain = RECT{0, 0, 0, 0};
        if (!RectIsEmpty(again) && !whole) changed.push_back(again);
        if (!changed.empty()) ActiveBackend->PresentFramebuffer(w->backendWindow, changed.data(), static_cast<int>(changed.size()));
    }
}

// Moves and sizes, then invalidates as Windows does: a child's old place in
// its parent and the child itself; a top-level window wholly when its class
// asks for redraws on that change of size, otherwise only the new strips.
static void ApplyWindowRect(Window* w, const RECT& rect, bool repaint, bool tellDisplay)
{
    if (SameRect(w->rect, rect)) return;
    RECT oldRect = w->rect;
    RECT oldClient = ClientRectOf(w);
    w->rect = rect;
    RECT client = ClientRectOf(w);
    if (IsTopLevel(w)) {
        SyncFramebuffer(w);
        if (tellDisplay && ActiveBackend && w->backendWindow) {
            RECT s = ClientScreenRect(w);
            ActiveBackend->SetClientRect(w->backendWindow, s.left, s.top, s.right - s.left, s.bottom - s.top);
        }
    }
    if (repaint && IsVisibleOnScreen(w)) {
        if (!IsTopLevel(w)) {
            Region uncovered;
            RegionSetRect(uncovered, oldRect);
            RegionSubtractRect(uncovered, rect);
            for (const RECT& r : uncovered.rects) InvalidateClientArea(w->parent, &r, true);
            InvalidateClientArea(w, nullptr, true);
        } else {
            bool widthChanged = client.right != oldClient.right, heightChanged = client.bottom != oldClient.bottom;
            if ((widthChanged && (w->cls->style & CS_HREDRAW)) || (heightChanged && (w->cls->style & CS_VREDRAW))) {
                InvalidateClientArea(w, nullptr, true);
            } else {
                RECT right = {oldClient.right, 0, client.right, client.bottom};
                RECT bottom = {0, oldClient.bottom, client.right, client.bottom};
                InvalidateClientArea(w, &right, true);
                InvalidateClientArea(w, &bottom, true);
            }
        }
    }
    SendSizeMessages(w, oldRect, oldClient);
}

void SetWindowRect(Window* w, const RECT& rect, bool repaint) { ApplyWindowRect(w, rect, repaint, true); }

// The display moved or sized a top-level window; it already knows.
void DisplayMovedWindow(Window* w, const RECT& clientOnScreen)
{
    ApplyWindowRect(w, WindowRectForClient(w->style, clientOnScreen), true, false);
}

void DisplayMaximized(Window* w, bool maximized)
{
    if (maximized && !w->maximized) w->normalRect = w->rect;
    w->maximized = maximized;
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
    RECT client = ClientRectOf(w);
    CallWindow(w, WM_SIZE, w->maximized ? 2 : 0, MAKELPARAM(client.right, client.bottom));
    // WM_MOVE gives the client origin: on the screen, or in the parent's client area.
    POINT origin = IsTopLevel(w) ? POINT{ClientScreenRect(w).left, ClientScreenRect(w).top}
                                 : POINT{w->rect.left, w->rect.top};
    CallWindow(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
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
    ForgetWindow(w);
    CallWindow(w, WM_NCDESTROY, 0, 0);
    if (ActiveBackend && w->backendWindow) {
        if (w->framebuffer.pixels) ActiveBackend->DestroyFramebuffer(w->backendWindow);
        ActiveBackend->DestroyWindow(w->backendWindow);
    }
    ForgetFill(&w->surface);
    w->backendWindow = nullptr;
    w->framebuffer = Framebuffer{};
    // The record stays for the rest of the process; its pixels must not.
    std::vector<uint32_t>().swap(w->presented);
    w->destroyed = true;
    LiveWindows().erase(w);
    DestroyedWindows().push_back(w);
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
        if (focusWindow && TopLevelOf(focusWindow) == w && top) SetFocus(nullptr);
        ShowDisplayWindow(w);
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
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    WIN32_TRACE("MoveWindow", reinterpret_cast<intptr_t>(hWnd), X, Y, nWidth, nHeight, bRepaint);
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    RECT r = {X, Y, X + std::max(0, nWidth), Y + std::max(0, nHeight)};
    if (IsTopLevel(w)) {
        w->maximized = false;
        w->normalRect = r;
    }
    SetWindowRect(w, r, bRepaint != FALSE);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpRect) return FALSE;
    *lpRect = ClientRectOf(w);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpRect) return FALSE;
    RECT r = w->rect;
    if (w->parent) {
        RECT pc = ClientScreenRect(TopLevelOf(w));
        POINT o = ClientOriginInTopLevel(w->parent);
        r.left += pc.left + o.x;
        r.right += pc.left + o.x;
        r.top += pc.top + o.y;
        r.bottom += pc.top + o.y;
    }
    *lpRect = r;
    return TRUE;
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

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w && !(w->style & WS_DISABLED);
}

static bool IsSelfOrDescendant(const Window* w, const Window* ancestor)
{
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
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

BOOL WINAPI IsZoomed(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w && w->maximized;
}

BOOL WINAPI IsIconic(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w && w->minimized;
}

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

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpString || nMaxCount <= 0) return 0;
    size_t n = std::min(w->text.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpString, w->text.data(), n);
    lpString[n] = 0;
    return static_cast<int>(n);
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    w->text = lpString ? lpString : "";
    if (IsTopLevel(w) && ActiveBackend && w->backendWindow)
        ActiveBackend->SetTitle(w->backendWindow, Utf8Of(w->text).c_str());
    else
        InvalidateClientArea(w, nullptr, true);
    return TRUE;
}

Window* FocusWindow() { return focusWindow; }
Window* CaptureWindow() { return captureWindow; }

HWND WINAPI GetFocus(void) { return HandleOf(focusWindow); }

HWND WINAPI SetFocus(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    if (hWnd && !w) return nullptr;
    Window* old = focusWindow;
    if (old == w) return HandleOf(old);
    focusWindow = w;
    if (old) CallWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    if (w && focusWindow == w) CallWindow(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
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

void ForgetInputFor(Window* w);

void ForgetWindow(Window* w)
{
    if (focusWindow == w) focusWindow = nullptr;
    if (captureWindow == w) captureWindow = nullptr;
    ForgetInputFor(w);
}

// The classic (Windows Standard) scheme.
DWORD SysColour(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    }
    return RGB(0, 0, 0);
}

DWORD WINAPI GetSysColor(int nIndex) { return SysColour(nIndex); }
