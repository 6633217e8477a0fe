// Shared state of the wayland backend. Only the wayland_*.cpp files include
// this, so libwayland and xkbcommon stay out of the rest of the layer.
#pragma once
#include "backend/accessibility_bus.h"
#include "backend/backend.h"
#include "backend/frame_input.h"
#include "theme/window_frame.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// One wl_shm buffer of a window, in display pixels: the surface's logical
// pixels × scale, and past them the few display pixels that the surface's
// units cover beyond (see WaylandBufferWidth).
struct WaylandBuffer {
    wl_buffer* buffer;
    uint32_t* pixels;
    size_t bytes;
    int width, height;
    bool busy;     // the compositor holds it until it releases it
    // Surface areas (logical) that changed since it was last filled, as the
    // commits damaged them: their union would cover the rows between a
    // click's wire and the readout, most of the window.
    std::vector<RECT> missing;
};

struct WaylandWindow : BackendWindow {
    Window* window;
    HWND hwnd;  // to ask USER whether it takes input (a window with a modal box open does not)
    WaylandWindow* owner;
    bool dialog;
    bool closable;            // xdg-shell cannot hide a close button: a closing asked of an uncloseable one is dropped
    std::string title;
    int frame, caption;   // the layer's frame metrics, drawn here where the compositor draws none
    FrameLook look;
    int x, y, width, height;  // client area, as USER knows it

    wl_surface* surface;
    xdg_surface* xdgSurface;  // with the toplevel, only while shown
    xdg_toplevel* toplevel;
    zxdg_toplevel_decoration_v1* decoration;
    bool serverSide;          // the compositor draws the frame
    bool configured;          // the first configure came; buffers may be attached
    bool ackToCommit;         // a configure was acknowledged and awaits a commit
    bool maximized, fullscreen, activated;
    bool maximizeAsked;       // what USER asked for last
    bool canMinimize, canMaximize;  // the compositor's wm_capabilities (all, if it sends none)
    int restoreWidth, restoreHeight;  // client size before the maximize, for a restore left to us
    FramePart pushed;         // the caption button drawn pushed
    int configWidth, configHeight;  // of the toplevel configure in progress (0: ours to choose)
    uint32_t configStates;    // bits of xdg_toplevel_state

    int scale;                // display pixels a logical pixel takes, a whole number
    uint32_t fraction;        // display pixels a surface unit takes, in 120ths
    int bufferScale;          // as the surface was told (1 under a viewport)
    uint32_t preferred;       // the compositor's fractional scale, in 120ths (0: none came)
    SIZE opening;             // the logical size, frame and all, it was last shown at: the scale must let it fit
    std::vector<wl_output*> outputs;  // that the surface is on
    wp_fractional_scale_v1* fractionalScale;  // with the viewport, where the compositor offers both
    wp_viewport* viewport;
    int viewportWidth, viewportHeight;  // the destination set, in surface units (0: none)

    std::vector<uint32_t> fb;  // what USER draws into, client-sized
    int fbWidth, fbHeight;
    std::vector<uint32_t> frameImage;  // our frame, surface-sized, logical
    bool frameDirty;
    WaylandBuffer buffers[2];
    wl_callback* frameCallback;  // the compositor has not yet shown the last commit
    std::vector<RECT> damage;    // surface area (logical) to send at the next commit
};

struct WaylandOutput {
    wl_output* output;
    uint32_t name;
    int scale;
    int width, height;  // of the current mode, in display pixels
};

struct WaylandSeat {
    wl_seat* seat;
    uint32_t name;
    wl_pointer* pointer;
    wl_keyboard* keyboard;
    wl_touch* touch;
    WaylandWindow* pointerWindow;
    double pointerX, pointerY;  // surface coordinates, in logical pixels
    unsigned buttonsDown;       // bits of the MouseButtons whose press USER heard
    uint32_t lastSerial;        // of the last press, for moves and activation
    FramePointer frame;         // the left button on our frame
    WaylandWindow* frameWindow; // whose caption button it holds down
    WaylandWindow* keyboardWindow;
    xkb_keymap* keymap;
    xkb_state* keyState;
    int32_t touchId;            // the one touch point that acts as the mouse, or -1
    bool touchOnFrame;          // it went down on our frame
    WaylandWindow* touchWindow;
};

struct WaylandState {
    wl_display* display;
    wl_registry* registry;
    wl_compositor* compositor;
    wl_shm* shm;
    xdg_wm_base* wmBase;
    zxdg_decoration_manager_v1* decorationManager;
    xdg_activation_v1* activation;
    wp_fractional_scale_manager_v1* fractionalScaleManager;
    wp_viewporter* viewporter;
    int scaleOverride;   // BUSOLKA_SCALE, or 0
    xkb_context* xkb;
    std::vector<WaylandOutput*> outputs;
    std::vector<WaylandSeat*> seats;
    std::vector<WaylandWindow*> windows;
    std::string displayName;
    unsigned delivered;  // reports made to USER, so WaitEvents knows it did something
    bool lost;           // the connection went; nothing may be sent on it
};

extern WaylandState wl;

inline void WaylandReported() { ++wl.delivered; }
[[noreturn]] void WaylandConnectionLost();
WaylandWindow* WaylandFindWindow(wl_surface* surface);
WaylandOutput* WaylandFindOutput(wl_output* output);

// Where the client area lies in the surface: our frame's left and top.
int WaylandClientLeft(const WaylandWindow* bw);
int WaylandClientTop(const WaylandWindow* bw);
// The surface has our frame around the client area.
bool WaylandDrawsFrame(const WaylandWindow* bw);
// Surface size in logical pixels.
int WaylandSurfaceWidth(const WaylandWindow* bw);
int WaylandSurfaceHeight(const WaylandWindow* bw);
// The scale of the outputs the surface is on, or its preferred fractional
// scale, changed: follow it.
void WaylandUpdateScale(WaylandWindow* bw);

// The surface's three measures: the compositor's surface units, the
// display's pixels, and the program's logical pixels of `scale` display
// pixels each (wayland_scale.cpp).
struct WaylandScaling {
    uint32_t fraction;  // display pixels a surface unit takes, in 120ths
    int scale;          // display pixels a logical pixel takes
    int bufferScale;    // for wl_surface_set_buffer_scale
};
// What the window should draw at now: the whole-scale rule over the
// compositor's preferred fractional scale where it sent one (through a
// viewport), else the largest integer scale of the outputs it is on (the
// first output before it is on any), fitting the window to that output.
WaylandScaling WaylandScalingOf(const WaylandWindow* bw);
// Display pixels that `units` surface units cover, rounded halfway away from
// zero as the fractional-scale protocol rounds a toplevel's size.
int WaylandDisplayPixels(const WaylandWindow* bw, int units);
// The fewest surface units whose display pixels hold `logical` pixels.
int WaylandUnitsFor(const WaylandWindow* bw, int logical);
// The logical pixels that fit the display pixels of `units` surface units.
int WaylandLogicalOfUnits(const WaylandWindow* bw, int units);
// A point in surface units, in logical pixels (as is for no window).
double WaylandLogicalPoint(const WaylandWindow* bw, wl_fixed_t units);
// Buffer size in display pixels: all that the surface's units cover.
int WaylandBufferWidth(const WaylandWindow* bw);
int WaylandBufferHeight(const WaylandWindow* bw);
// The fractional-scale and viewport objects of a new surface, where the
// compositor offers both; and their end, before the surface's.
void WaylandAddScaling(WaylandWindow* bw);
void WaylandRemoveScaling(WaylandWindow* bw);
// Before a commit with a buffer: the viewport's destination, if it changed.
void WaylandSetViewport(WaylandWindow* bw);
// Commits what changed, if the compositor is ready for a new frame.
void WaylandCommit(WaylandWindow* bw);
// Our frame, its title or its colours changed: draw it anew.
void WaylandFrameChanged(WaylandWindow* bw);
// Where our frame's parts lie on the surface. A maximized window's side and
// bottom frame lie beyond the surface, as Windows places them beyond the
// screen, and its caption stays along the top.
FrameLayout WaylandFrameLayout(const WaylandWindow* bw);
FrameState WaylandFrameState(const WaylandWindow* bw);
// The left button on our frame, at surface coordinates; `time` is the
// event's, for double clicks.
void WaylandFramePressed(WaylandWindow* bw, WaylandSeat* seat, int x, int y, uint32_t serial, uint32_t time);
void WaylandFrameMoved(WaylandSeat* seat, int x, int y);
void WaylandFrameReleased(WaylandSeat* seat, int x, int y);
// The held caption button is let go without acting.
void WaylandFrameCancel(WaylandSeat* seat);
// What a caption button's action asks of the compositor, or of USER (close).
void WaylandFrameButtonAct(WaylandWindow* bw, FrameAction action);
// The title bars of the windows whose frame we draw ourselves, added to the
// accessible tree, and a press of one of their buttons as a click's release
// does it (wayland_accessible.cpp). For the accessibility bus, whose host
// they and the positions on the surfaces make.
void WaylandDecorateAccessible(std::vector<AccessibleNode>& tree);
bool WaylandPressFramePart(HWND hwnd, AccessiblePart part);
extern const AccessibleHost WaylandAccessibleHost;
// A press on a window whose dialog is open: bring the dialog forward.
void WaylandRaiseDialogOf(WaylandWindow* bw, WaylandSeat* seat, uint32_t serial);

void WaylandAddSeat(wl_registry* registry, uint32_t name, uint32_t version);
void WaylandRemoveSeat(uint32_t name);
void WaylandForgetWindow(WaylandWindow* bw);

// Slots of the table, by file.
BackendWindow* WaylandCreateWindow(Window* window, const BackendWindowSpec& spec);
void WaylandDestroyWindow(BackendWindow* backendWindow);
void WaylandSetTitle(BackendWindow* backendWindow, const char* titleUtf8);
void WaylandSetClosable(BackendWindow* backendWindow, bool closable);
void WaylandShow(BackendWindow* backendWindow, bool visible, bool maximized);
void WaylandSetClientRect(BackendWindow* backendWindow, int x, int y, int width, int height);
bool WaylandCreateFramebuffer(BackendWindow* backendWindow, int width, int height, Framebuffer* fb);
void WaylandPresentFramebuffer(BackendWindow* backendWindow, const RECT* rects, int count);
void WaylandDestroyFramebuffer(BackendWindow* backendWindow);
void WaylandDestroyBuffers(WaylandWindow* bw);
