#include "user/geometry.h"

#include <algorithm>

#include "trace.h"
#include "theme/frame_metrics.h"
#include "user/display_window.h"
#include "user/paint.h"
#include "user/surface.h"
#include "user/window.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

POINT ClientOffset(const Window* w)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    return POINT{m.frame, m.frame + m.caption};
}

// WM_MOVE carries the client origin: on the screen for a top-level window, in
// the parent's client area for a child.
void SendMoveMessage(Window* w)
{
    POINT origin = {w->rect.left, w->rect.top};
    if (IsTopLevel(w)) {
        RECT client = ClientScreenRect(w);
        origin = POINT{client.left, client.top};
    }
    CallWindow(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

}  // namespace

RECT ClientRectOf(const Window* w)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    LONG width = std::max<LONG>(0, w->rect.right - w->rect.left - 2 * m.frame);
    LONG height = std::max<LONG>(0, w->rect.bottom - w->rect.top - 2 * m.frame - m.caption);
    return RECT{0, 0, width, height};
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

RECT MaximizedRect(const Window* w)
{
    int sw = 0, sh = 0;
    if (ActiveBackend) ActiveBackend->ScreenSize(&sw, &sh);
    return MaximizedWindowRect(sw, sh, FrameMetricsOf(w->style).frame);
}

void SendSizeMessage(Window* w)
{
    RECT client = ClientRectOf(w);
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    LPARAM size = w->minimized ? 0 : MAKELPARAM(client.right, client.bottom);
    CallWindow(w, WM_SIZE, kind, size);
}

void SendInitialSizeMessages(Window* w)
{
    SendSizeMessage(w);
    SendMoveMessage(w);
}

// Moves and sizes, then invalidates as Windows does: a child's old place in
// its parent and the child itself; a top-level window wholly when its class
// asks for redraws on that change of size, otherwise only the new strips.
void SetWindowRect(Window* w, const RECT& rect, bool repaint, bool tellDisplay)
{
    if (SameRect(w->rect, rect)) return;
    RECT oldRect = w->rect;
    RECT oldClient = ClientRectOf(w);
    w->rect = rect;
    RECT client = ClientRectOf(w);
    if (IsTopLevel(w)) {
        SyncFramebuffer(w);
        if (tellDisplay) PlaceDisplayWindow(w);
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
    if (w->rect.left != oldRect.left || w->rect.top != oldRect.top) SendMoveMessage(w);
    if (client.right != oldClient.right || client.bottom != oldClient.bottom) SendSizeMessage(w);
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
        LONG dx = pc.left + o.x, dy = pc.top + o.y;
        r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    *lpRect = r;
    return TRUE;
}

BOOL WINAPI IsZoomed(HWND hWnd)
{
    Window* w = WindowFromHandle(hWnd);
    return w && w->maximized;
}
