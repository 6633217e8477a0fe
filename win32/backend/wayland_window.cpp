// Top-level windows of the wayland backend: xdg-shell toplevels and how the
// compositor's configures reach USER. Where the compositor draws no frame,
// the surface holds ours around the client area, as the headless screen
// draws it.
#include <algorithm>
#include <cstring>

#include "backend/wayland_internal.h"

namespace {

// Creates windows as bare surfaces, gives them an xdg role while they are shown, and carries size,
// states and close requests between the compositor and USER. A configure comes in two steps:
// OnToplevelConfigure stores what is asked, and OnSurfaceConfigure acknowledges and applies it.
// Surface size and client position are computed from the client size and WaylandDrawsFrame, so a
// change of decoration, maximized or fullscreen state shifts both. Changes are noted as damage and
// handed to WaylandCommit. Seats and owned dialogs hold bare pointers to windows, which
// WaylandDestroyWindow clears before it deletes one.
const char* const AppId = BUSOLKA_APP_ID;

bool HasState(uint32_t states, xdg_toplevel_state s) { return (states >> s) & 1u; }

// The size the compositor should think of: the whole surface, frame and all.
void SetFixedSize(WaylandWindow* bw)
{
    if (!bw->dialog || !bw->toplevel) return;
    int width = WaylandUnitsFor(bw, WaylandSurfaceWidth(bw)), height = WaylandUnitsFor(bw, WaylandSurfaceHeight(bw));
    xdg_toplevel_set_min_size(bw->toplevel, width, height);
    xdg_toplevel_set_max_size(bw->toplevel, width, height);
}

// The compositor chose the window's size, in its last configure.
bool CompositorSized(const WaylandWindow* bw) { return !bw->dialog && bw->configWidth > 0 && bw->configHeight > 0; }

void SetGeometry(WaylandWindow* bw)
{
    if (bw->xdgSurface)
        xdg_surface_set_window_geometry(bw->xdgSurface, 0, 0, WaylandUnitsFor(bw, WaylandSurfaceWidth(bw)),
                                        WaylandUnitsFor(bw, WaylandSurfaceHeight(bw)));
}

// The client size of the compositor's size, in logical pixels.
void ConfiguredSize(const WaylandWindow* bw, int* width, int* height)
{
    // Our frame, where we draw it: maximized, only its caption shows.
    int left = WaylandClientLeft(bw);
    *width = std::max(1, WaylandLogicalOfUnits(bw, bw->configWidth) - 2 * left);
    *height = std::max(1, WaylandLogicalOfUnits(bw, bw->configHeight) - WaylandClientTop(bw) - left);
}

// Takes the scale the window should draw at now; true if it changed.
bool Rescale(WaylandWindow* bw)
{
    WaylandScaling now = WaylandScalingOf(bw);
    if (now.fraction == bw->fraction && now.scale == bw->scale && now.bufferScale == bw->bufferScale) return false;
    bw->fraction = now.fraction;
    if (now.bufferScale != bw->bufferScale) wl_surface_set_buffer_scale(bw->surface, now.bufferScale);
    bw->bufferScale = now.bufferScale;
    if (now.scale != bw->scale) {
        bw->scale = now.scale;
        UserScaleChanged(bw->window, bw->scale);
        WaylandReported();
    }
    return true;
}

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    // Stored, not applied: the surface's configure event ends the sequence and puts these to use.
    bw->configWidth = width;
    bw->configHeight = height;
    // One bit for each state's number: maximized (1) and activated (4) give 2 + 16 = 18.
    bw->configStates = 0;
    // The array's size is in bytes, hence the char pointers. Numbers from 32 up are skipped, as
    // the shift would be undefined.
    for (uint32_t* s = static_cast<uint32_t*>(states->data);
         reinterpret_cast<char*>(s) < static_cast<char*>(states->data) + states->size; ++s)
        if (*s < 32) bw->configStates |= 1u << *s;
}

void OnToplevelClose(void* data, xdg_toplevel*)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    if (!bw->closable) return;
    UserCloseRequested(bw->window);
    WaylandReported();
}

void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}

// Sent before the first configure by compositors that can tell; what is not
// listed they cannot do, so our frame draws its button disabled.
void OnWmCapabilities(void* data, xdg_toplevel*, wl_array* capabilities)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    bw->canMinimize = bw->canMaximize = false;
    const uint32_t* c = static_cast<const uint32_t*>(capabilities->data);
    for (size_t i = 0; i < capabilities->size / sizeof(uint32_t); ++i) {
        if (c[i] == XDG_TOPLEVEL_WM_CAPABILITIES_MINIMIZE) bw->canMinimize = true;
        if (c[i] == XDG_TOPLEVEL_WM_CAPABILITIES_MAXIMIZE) bw->canMaximize = true;
    }
    // A change comes with a configure, which commits.
    bw->frameDirty = true;
    bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandClientTop(bw)});
}

const xdg_toplevel_listener toplevelListener = {
    .configure = OnToplevelConfigure,
    .close = OnToplevelClose,
    .configure_bounds = OnToplevelBounds,
    .wm_capabilities = OnWmCapabilities,
};

// A configure is complete: follow it, then commit, as the compositor waits
// for a commit after every acknowledged configure. Nothing is committed
// before the end: a maximized surface must have the configured size.
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    xdg_surface_ack_configure(surface, serial);
    bool wasFramed = WaylandDrawsFrame(bw);
    bool maximized = HasState(bw->configStates, XDG_TOPLEVEL_STATE_MAXIMIZED);
    bool fullscreen = HasState(bw->configStates, XDG_TOPLEVEL_STATE_FULLSCREEN);
    bool activated = HasState(bw->configStates, XDG_TOPLEVEL_STATE_ACTIVATED);
    bool first = !bw->configured;
    bw->configured = true;
    bool frameChanged = fullscreen != bw->fullscreen;
    bw->fullscreen = fullscreen;
    // Whether the compositor lays the window out may change the scale.
    bool rescaled = Rescale(bw);
    if (rescaled) SetFixedSize(bw);
    int width = bw->width, height = bw->height;
    if (maximized != bw->maximized) {
        frameChanged = true;
        if (maximized) {
            bw->restoreWidth = bw->width;
            bw->restoreHeight = bw->height;
        } else if (bw->restoreWidth > 0 && bw->restoreHeight > 0) {
            // A restore whose size is left to us goes back to the size before.
            width = bw->restoreWidth;
            height = bw->restoreHeight;
        }
        bw->maximized = maximized;
        UserMaximizedChanged(bw->window, maximized);
        WaylandReported();
    }
    // A dialog keeps its size; zero leaves the size to us.
    if (CompositorSized(bw)) ConfiguredSize(bw, &width, &height);
    if (activated != bw->activated) {
        bw->activated = activated;
        frameChanged = true;
        UserActivated(bw->window, activated);
        WaylandReported();
    }
    // Where the compositor draws the frame nothing of ours changed: the
    // commit that acknowledges goes at once, without waiting for a buffer.
    if ((frameChanged && WaylandDrawsFrame(bw)) || wasFramed != WaylandDrawsFrame(bw)) {
        bw->frameDirty = true;
        bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandSurfaceHeight(bw)});
    }
    bw->ackToCommit = true;
    if (width != bw->width || height != bw->height) {
        bw->width = width;
        bw->height = height;
        if (rescaled) bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandSurfaceHeight(bw)});
        // Our frame's image is surface-sized.
        bw->frameDirty = true;
        SetGeometry(bw);
        UserClientMoved(bw->window, bw->x, bw->y, width, height);
        WaylandReported();
        // The commit comes with the new size's first present, which USER
        // makes as it paints the new client area.
        return;
    }
    if (first || rescaled) {
        RECT all = {0, 0, WaylandSurfaceWidth(bw), WaylandSurfaceHeight(bw)};
        bw->damage.push_back(all);
    }
    SetGeometry(bw);
    WaylandCommit(bw);
}

const xdg_surface_listener surfaceListener = {.configure = OnSurfaceConfigure};

void OnDecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    bool serverSide = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    if (serverSide == bw->serverSide) return;
    bw->serverSide = serverSide;
    SetFixedSize(bw);
    // The frame is part of the window as the compositor places it.
    SetGeometry(bw);
    WaylandFrameChanged(bw);
}

const zxdg_toplevel_decoration_v1_listener decorationListener = {.configure = OnDecorationConfigure};

void OnEnter(void* data, wl_surface*, wl_output* output)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    if (!WaylandFindOutput(output)) return;
    bw->outputs.push_back(output);
    WaylandUpdateScale(bw);
}

void OnLeave(void* data, wl_surface*, wl_output* output)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    // OnGlobalRemove may have taken the output out already; then nothing is found to erase.
    bw->outputs.erase(std::remove(bw->outputs.begin(), bw->outputs.end(), output), bw->outputs.end());
    WaylandUpdateScale(bw);
}

const wl_surface_listener wlSurfaceListener = {.enter = OnEnter, .leave = OnLeave};

// The xdg roles exist while the window is shown: unmapping a toplevel means
// destroying it, and showing it again starts with a fresh configure.
void CreateRole(WaylandWindow* bw)
{
    // The size it opens at, which the scale must let fit: USER may size a
    // window between its creation and its showing.
    bw->opening = SIZE{bw->width + 2 * bw->frame, bw->height + 2 * bw->frame + bw->caption};
    bw->xdgSurface = xdg_wm_base_get_xdg_surface(wl.wmBase, bw->surface);
    xdg_surface_add_listener(bw->xdgSurface, &surfaceListener, bw);
    bw->toplevel = xdg_surface_get_toplevel(bw->xdgSurface);
    xdg_toplevel_add_listener(bw->toplevel, &toplevelListener, bw);
    xdg_toplevel_set_title(bw->toplevel, bw->title.c_str());
    xdg_toplevel_set_app_id(bw->toplevel, AppId);
    if (bw->dialog && bw->owner && bw->owner->toplevel) xdg_toplevel_set_parent(bw->toplevel, bw->owner->toplevel);
    if (wl.decorationManager && (bw->frame || bw->caption)) {
        bw->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(wl.decorationManager, bw->toplevel);
        zxdg_toplevel_decoration_v1_add_listener(bw->decoration, &decorationListener, bw);
        zxdg_toplevel_decoration_v1_set_mode(bw->decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        bw->serverSide = true;
    }
    SetFixedSize(bw);
    if (bw->maximizeAsked) xdg_toplevel_set_maximized(bw->toplevel);
    bw->canMinimize = bw->canMaximize = true;
    bw->configured = false;
    bw->activated = false;
    // Without a buffer: it asks for the first configure.
    wl_surface_commit(bw->surface);
}

void DestroyRole(WaylandWindow* bw)
{
    // A window that is hidden already, or was not shown at all, has nothing to take down.
    if (!bw->toplevel) return;
    if (bw->frameCallback) wl_callback_destroy(bw->frameCallback);
    bw->frameCallback = nullptr;
    // The protocols demand this order: the decoration before its toplevel, the toplevel before its
    // xdg_surface.
    if (bw->decoration) zxdg_toplevel_decoration_v1_destroy(bw->decoration);
    bw->decoration = nullptr;
    xdg_toplevel_destroy(bw->toplevel);
    xdg_surface_destroy(bw->xdgSurface);
    bw->toplevel = nullptr;
    bw->xdgSurface = nullptr;
    // The surface stays for the next showing. It must be without a buffer by then, as giving it an
    // xdg_surface with one attached is a protocol error.
    wl_surface_attach(bw->surface, nullptr, 0, 0);
    wl_surface_commit(bw->surface);
    bw->configured = false;
    bw->serverSide = false;
    // Marks the buffers as wholly out of date, so the next showing does not trust old contents.
    // The size in display pixels is at least the logical one, so the rectangle covers everything.
    for (WaylandBuffer& b : bw->buffers) b.missing.assign(1, RECT{0, 0, b.width, b.height});
}

}  // namespace

WaylandWindow* WaylandFindWindow(wl_surface* surface)
{
    for (WaylandWindow* bw : wl.windows)
        if (bw->surface == surface) return bw;
    return nullptr;
}

bool WaylandDrawsFrame(const WaylandWindow* bw)
{
    return (bw->frame || bw->caption) && !bw->serverSide && !bw->fullscreen;
}

int WaylandClientLeft(const WaylandWindow* bw) { return WaylandDrawsFrame(bw) && !bw->maximized ? bw->frame : 0; }
int WaylandClientTop(const WaylandWindow* bw) { return WaylandDrawsFrame(bw) ? WaylandClientLeft(bw) + bw->caption : 0; }
int WaylandSurfaceWidth(const WaylandWindow* bw) { return std::max(1, bw->width) + 2 * WaylandClientLeft(bw); }

int WaylandSurfaceHeight(const WaylandWindow* bw)
{
    // The left offset stands in for the bottom border, which is as thick: height 100, frame 4 and
    // caption 20 give 100 + 24 + 4 = 128.
    return std::max(1, bw->height) + WaylandClientTop(bw) + WaylandClientLeft(bw);
}

FrameLayout WaylandFrameLayout(const WaylandWindow* bw)
{
    int beyond = bw->maximized ? bw->frame : 0;
    return LayOutFrame(RECT{-beyond, -beyond, WaylandSurfaceWidth(bw) + beyond, WaylandSurfaceHeight(bw) + beyond},
                       bw->look);
}

FrameState WaylandFrameState(const WaylandWindow* bw)
{
    FrameState state = {};
    state.active = bw->activated;
    state.maximized = bw->maximized;
    state.closeDisabled = !bw->closable;
    // A box the style leaves out is drawn disabled beside the other, and does nothing.
    state.minimizeDisabled = !bw->look.minimizeBox || !bw->canMinimize;
    state.maximizeDisabled = !bw->look.maximizeBox || !bw->canMaximize;
    state.pushed = bw->pushed;
    return state;
}

void WaylandUpdateScale(WaylandWindow* bw)
{
    if (!Rescale(bw)) return;
    // A size the compositor gave keeps its surface units, so its logical
    // pixels follow; a size of ours keeps its logical pixels, and the units
    // follow them.
    int width = bw->width, height = bw->height;
    if (bw->configured && CompositorSized(bw)) ConfiguredSize(bw, &width, &height);
    if (width != bw->width || height != bw->height) {
        bw->width = width;
        bw->height = height;
        bw->frameDirty = true;
        UserClientMoved(bw->window, bw->x, bw->y, width, height);
        WaylandReported();
    }
    SetFixedSize(bw);
    SetGeometry(bw);
    bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandSurfaceHeight(bw)});
    WaylandCommit(bw);
}

BackendWindow* WaylandCreateWindow(Window* window, const BackendWindowSpec& spec)
{
    if (!wl.display || wl.lost) return nullptr;
    WaylandWindow* bw = new WaylandWindow{};
    bw->closable = true;
    bw->window = window;
    bw->hwnd = spec.hwnd;
    bw->owner = static_cast<WaylandWindow*>(spec.owner);
    bw->dialog = spec.dialog;
    bw->title = spec.titleUtf8 ? spec.titleUtf8 : "";
    bw->frame = spec.frame;
    bw->caption = spec.caption;
    bw->look = FrameLookOf(spec.style, spec.dialog);
    bw->x = spec.x;
    bw->y = spec.y;
    bw->width = spec.width;
    bw->height = spec.height;
    bw->frameDirty = true;
    bw->surface = wl_compositor_create_surface(wl.compositor);
    wl_surface_add_listener(bw->surface, &wlSurfaceListener, bw);
    WaylandAddScaling(bw);
    wl.windows.push_back(bw);
    return bw;
}

void WaylandDestroyWindow(BackendWindow* backendWindow)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw) return;
    auto& all = wl.windows;
    all.erase(std::remove(all.begin(), all.end(), bw), all.end());
    for (WaylandWindow* other : all)
        if (other->owner == bw) other->owner = nullptr;
    WaylandForgetWindow(bw);
    if (wl.display && !wl.lost) {
        DestroyRole(bw);
        WaylandDestroyBuffers(bw);
        WaylandRemoveScaling(bw);
        wl_surface_destroy(bw->surface);
        wl_display_flush(wl.display);
    }
    delete bw;
}

void WaylandSetTitle(BackendWindow* backendWindow, const char* titleUtf8)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw || wl.lost) return;
    bw->title = titleUtf8 ? titleUtf8 : "";
    // A hidden window just keeps the title; CreateRole sends it at the next showing.
    if (bw->toplevel) xdg_toplevel_set_title(bw->toplevel, bw->title.c_str());
    if (WaylandDrawsFrame(bw)) WaylandFrameChanged(bw);
}

void WaylandSetClosable(BackendWindow* backendWindow, bool closable)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw || bw->closable == closable) return;
    bw->closable = closable;
    // The close box shows whether it can act.
    if (!wl.lost && WaylandDrawsFrame(bw)) WaylandFrameChanged(bw);
}

void WaylandShow(BackendWindow* backendWindow, bool visible, bool maximized)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw || wl.lost) return;
    bool asked = bw->maximizeAsked;
    // Kept for a hidden window too, as CreateRole reads it.
    bw->maximizeAsked = maximized;
    if (!visible) {
        DestroyRole(bw);
    } else if (!bw->toplevel) {
        CreateRole(bw);
    } else if (maximized != asked) {
        // Compared with what USER asked last, not with the present state: showing the window again
        // with the same wish does not override a change made through the compositor.
        if (maximized)
            xdg_toplevel_set_maximized(bw->toplevel);
        else
            xdg_toplevel_unset_maximized(bw->toplevel);
    }
    wl_display_flush(wl.display);
}

void WaylandSetClientRect(BackendWindow* backendWindow, int x, int y, int width, int height)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw) return;
    // Positions are the compositor's; the size follows at the next present.
    bw->x = x;
    bw->y = y;
    if (width == bw->width && height == bw->height) return;
    bw->width = width;
    bw->height = height;
    // Both calls compute from the stored size, so they come after it is set.
    SetFixedSize(bw);
    SetGeometry(bw);
    WaylandFrameChanged(bw);
}

void WaylandFrameChanged(WaylandWindow* bw)
{
    bw->frameDirty = true;
    bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandSurfaceHeight(bw)});
    WaylandCommit(bw);
}

void WaylandForgetWindow(WaylandWindow* bw)
{
    for (WaylandSeat* s : wl.seats) {
        if (s->pointerWindow == bw) {
            s->pointerWindow = nullptr;
            s->buttonsDown = 0;  // no release goes to a window that has gone
        }
        if (s->keyboardWindow == bw) s->keyboardWindow = nullptr;
        if (s->touchWindow == bw) s->touchWindow = nullptr;
        if (s->frameWindow == bw) {
            FramePointerCancel(s->frame);
            s->frameWindow = nullptr;
        }
    }
}
