// What the accessibility bus is given on Wayland: the title bars of the
// frames we draw, only where the compositor leaves the frame to us (a
// compositor that decorates the window, as KWin does, shows its own title
// bar to assistive technology), with the look and state that frame is drawn
// with; and positions on each window's surface.
#include "backend/frame_accessible.h"
#include "backend/wayland_internal.h"
#include "gdi/region.h"

namespace {

WaylandWindow* FramedWindowOf(HWND hwnd)
{
    for (WaylandWindow* bw : wl.windows)
        if (bw->hwnd == hwnd && bw->toplevel && WaylandDrawsFrame(bw)) return bw;
    return nullptr;
}

// Where the surface lies on the layer's screen: where USER places the
// client area, less our frame's left and top.
POINT SurfaceOrigin(const WaylandWindow* bw)
{
    return POINT{bw->x - WaylandClientLeft(bw), bw->y - WaylandClientTop(bw)};
}

// The frame's layout on the layer's screen.
FrameLayout ScreenLayoutOf(const WaylandWindow* bw)
{
    FrameLayout l = WaylandFrameLayout(bw);
    const LONG dx = SurfaceOrigin(bw).x, dy = SurfaceOrigin(bw).y;
    for (RECT* r : {&l.outer, &l.inside, &l.client, &l.bar, &l.icon, &l.title, &l.minimize, &l.maximize, &l.close})
        if (!RectIsEmpty(*r)) *r = RECT{r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
    return l;
}

}  // namespace

void WaylandDecorateAccessible(std::vector<AccessibleNode>& tree)
{
    for (AccessibleNode& n : tree)
        if (const WaylandWindow* bw = FramedWindowOf(n.hwnd))
            AddTitleBar(n, ScreenLayoutOf(bw), bw->look, WaylandFrameState(bw), UserUiLanguage());
}

bool WaylandPressFramePart(HWND hwnd, AccessiblePart part)
{
    WaylandWindow* bw = FramedWindowOf(hwnd);
    // While its modal box is open a window's frame does nothing, as for a click.
    if (!bw || !IsWindowEnabled(hwnd)) return false;
    FrameAction action = FrameActionOfPart(part, bw->look, WaylandFrameState(bw));
    if (action == FrameAction::None) return false;
    WaylandFrameButtonAct(bw, action);
    return true;
}

namespace {

// A client knows no place on the screen: positions are in the window's
// surface, as input gives them.
RECT OnSurface(HWND hwnd, const RECT& r)
{
    for (const WaylandWindow* bw : wl.windows)
        if (bw->hwnd == hwnd) {
            POINT o = SurfaceOrigin(bw);
            return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
        }
    return r;
}

}  // namespace

const AccessibleHost WaylandAccessibleHost = {
    .decorate = WaylandDecorateAccessible, .press = WaylandPressFramePart, .toDisplay = OnSurface};
