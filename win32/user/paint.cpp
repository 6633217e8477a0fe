// Update regions, paint messages and the DCs of windows.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "gdi/surface.h"
#include "trace.h"
#include "user/geometry.h"
#include "user/paint.h"
#include "user/user_query.h"
#include "user/window.h"

namespace {

// A list, not a map: a program holds a few DCs at a time, and one is
// obtained and let go for every paint.
using OpenDc = std::pair<HDC, Window*>;
std::vector<OpenDc>& OpenDcs()
{
    static auto* open = new std::vector<OpenDc>;
    return *open;
}

// The part of the top-level framebuffer where the window may draw: its client
// area, cut by the client areas of its ancestors.
Region VisibleArea(const Window* w)
{
    Region area;
    POINT o = ClientOriginInTopLevel(w);
    RECT c = ClientRectOf(w);
    RegionSetRect(area, RECT{o.x, o.y, o.x + c.right, o.y + c.bottom});
    for (const Window* p = w->parent; p; p = p->parent) {
        POINT po = ClientOriginInTopLevel(p);
        RECT pc = ClientRectOf(p);
        RegionIntersectRect(area, RECT{po.x, po.y, po.x + pc.right, po.y + pc.bottom});
    }
    return area;
}

HDC OpenWindowDc(Window* w, const Region* limit)
{
    Window* top = TopLevelOf(w);
    Region visible = VisibleArea(w);
    POINT o = ClientOriginInTopLevel(w);
    if (limit) {
        Region l = *limit;
        RegionOffset(l, o.x, o.y);
        RegionIntersect(visible, l);
    }
    static Surface nothing = {nullptr, 0, 0, 0, {0, 0, 0, 0}};
    Surface* surface = top->surface.bits ? &top->surface : &nothing;
    HDC dc = CreateWindowDc(surface, o, visible);
    if (dc) OpenDcs().emplace_back(dc, w);
    return dc;
}

bool CloseWindowDc(Window* w, HDC dc)
{
    std::vector<OpenDc>& open = OpenDcs();
    auto it = std::find(open.begin(), open.end(), OpenDc{dc, w});
    if (it == open.end()) return false;
    open.erase(it);
    DestroyWindowDc(dc);
    return true;
}

Window* FindNeedingPaint(Window* w)
{
    if (!IsVisibleOnScreen(w)) return nullptr;
    if (!RegionIsEmpty(w->update)) return w;
    for (Window* c : w->children)
        if (Window* found = FindNeedingPaint(c)) return found;
    return nullptr;
}

void UpdateNow(Window* w)
{
    if (!IsVisibleOnScreen(w)) return;
    if (!RegionIsEmpty(w->update)) CallWindow(w, WM_PAINT, 0, 0);
    std::vector<Window*> children = w->children;
    for (Window* c : children)
        if (WindowFromHandle(HandleOf(c))) UpdateNow(c);
}

}  // namespace

void InvalidateClientArea(Window* w, const RECT* area, bool erase)
{
    if (!w || w->destroyed || !IsVisibleOnScreen(w)) return;
    RECT client = ClientRectOf(w);
    RECT r = area ? RectIntersection(*area, client) : client;
    if (RectIsEmpty(r)) return;
    RegionAddRect(w->update, r);
    if (erase) w->erasePending = true;
    if (w->style & WS_CLIPCHILDREN) return;
    for (Window* c : w->children) {
        RECT inChild = {r.left - c->rect.left, r.top - c->rect.top, r.right - c->rect.left, r.bottom - c->rect.top};
        InvalidateClientArea(c, &inChild, erase);
    }
}

Window* WindowNeedingPaint()
{
    for (Window* w : TopLevelWindows())
        if (Window* found = FindNeedingPaint(w)) return found;
    return nullptr;
}

void CloseDcsOf(Window* w)
{
    std::vector<OpenDc>& open = OpenDcs();
    for (auto it = open.begin(); it != open.end();) {
        if (it->second != w) {
            ++it;
            continue;
        }
        DestroyWindowDc(it->first);
        it = open.erase(it);
    }
}

int UserOpenDcCount() { return static_cast<int>(OpenDcs().size()); }

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    InvalidateClientArea(w, lpRect, bErase != FALSE);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    if (lpRect) *lpRect = RegionBounds(w->update);
    return !RegionIsEmpty(w->update);
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    WIN32_TRACE("BeginPaint", reinterpret_cast<intptr_t>(hWnd));
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpPaint) return nullptr;
    Region update = w->update;
    bool erase = w->erasePending;
    RegionClear(w->update);
    w->erasePending = false;
    HDC dc = OpenWindowDc(w, &update);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    lpPaint->rcPaint = RegionBounds(update);
    if (erase) lpPaint->fErase = CallWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    WIN32_TRACE("EndPaint", reinterpret_cast<intptr_t>(hWnd));
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpPaint) return FALSE;
    CloseWindowDc(w, lpPaint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd)
{
    WIN32_TRACE("GetDC", reinterpret_cast<intptr_t>(hWnd));
    Window* w = WindowFromHandle(hWnd);
    if (!w) return nullptr;
    return OpenWindowDc(w, nullptr);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    WIN32_TRACE("ReleaseDC", reinterpret_cast<intptr_t>(hWnd), reinterpret_cast<intptr_t>(hDC));
    Window* w = WindowFromHandle(hWnd);
    return w && CloseWindowDc(w, hDC) ? 1 : 0;
}

// Sends the paint at once, to the window and then to its children, as the
// system's own UpdateWindow does.
BOOL WINAPI UpdateWindow(HWND hWnd)
{
    WIN32_TRACE("UpdateWindow", reinterpret_cast<intptr_t>(hWnd));
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    UpdateNow(w);
    return TRUE;
}
