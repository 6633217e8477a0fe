// Shared state of the wayland backend. Only the wayland_*.cpp files include
// this, so libwayland and xkbcommon stay out of the rest of the layer.
#pragma once
#include "backend/backend.h"
#include "backend/frame_input.h"
#include "theme/window_frame.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// One wl_shm buffer of a window, in display pixels (logical × scale).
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

    int scale;                // display pixels a logical pixel takes
    std::vector<wl_output*> outputs;  // that the surface is on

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
    double pointerX, pointerY;  // surface coordinates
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
// The largest scale of the outputs the surface is on changed: follow it.
void WaylandUpdateScale(WaylandWindow* bw);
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
