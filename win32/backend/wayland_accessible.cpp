// The title bars of the frames we draw on Wayland, for the accessibility
// bus: only where the compositor leaves the frame to us (a compositor that
// decorates the window, as KWin does, shows its own title bar to assistive
// technology), with the look and state that frame is drawn with.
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

// The frame's layout on the layer's screen: the surface lies where USER
// places the client area, less our frame's left and top.
FrameLayout ScreenLayoutOf(const WaylandWindow* bw)
{
    FrameLayout l = WaylandFrameLayout(bw);
    const LONG dx = bw->x - WaylandClientLeft(bw), dy = bw->y - WaylandClientTop(bw);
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
