// The stand-in compositor's globals, keymap and configures: see stand_in_compositor.h.
#include "stand_in_compositor.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "user/surface.h"

namespace {

enum GlobalName : uint32_t {
    Compositor = 1, Shm, WmBase, Decorations, Activation, FirstOutput, SecondOutput, Viewporter, FractionalScale
};

std::string keymapText;
uint32_t serial = 100;
int roundtrips;

void Announce(uint32_t name, const wl_interface* interface, uint32_t version)
{
    Send(wl.registry, &wl_registry_listener::global, name, interface->name, version);
}

void Roundtrip()
{
    if (roundtrips++ == 0) {
        Announce(Compositor, &wl_compositor_interface, 4);
        Announce(Shm, &wl_shm_interface, 1);
        Announce(WmBase, &xdg_wm_base_interface, 2);
        Announce(Decorations, &zxdg_decoration_manager_v1_interface, 1);
        Announce(Activation, &xdg_activation_v1_interface, 1);
        Announce(FirstOutput, &wl_output_interface, 3);
        Announce(SecondOutput, &wl_output_interface, 3);
        // A surface of the backend's uses a fractional scale only once the
        // compositor sends it one.
        Announce(Viewporter, &wp_viewporter_interface, 1);
        Announce(FractionalScale, &wp_fractional_scale_manager_v1_interface, 1);
        StandInAddSeat(StandInFirstSeatName);
        return;
    }
    for (WaylandOutput* o : wl.outputs) {
        Send(o->output, &wl_output_listener::mode, WL_OUTPUT_MODE_CURRENT, 1920, 1080, 60000);
        Send(o->output, &wl_output_listener::done);
    }
    // The keymaps answer the keyboards asked for here, so they come after
    // the roundtrip has ended.
    for (WaylandSeat* s : wl.seats) StandInSetCapabilities(s, 7, false);
}

}  // namespace

bool StandInConnect()
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (keymap) {
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        keymapText = text ? text : "";
        free(text);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    if (keymapText.empty()) return false;
    setenv("WAYLAND_DISPLAY", "stand-in", 1);
    StandInRoundtrip = Roundtrip;
    if (WaylandBackend.Connect() != ConnectResult::Connected) return false;
    ActiveBackend = &WaylandBackend;
    for (WaylandSeat* s : wl.seats) StandInSendKeymap(s);
    return true;
}

void StandInAddSeat(uint32_t name) { Announce(name, &wl_seat_interface, 7); }

void StandInSendKeymap(WaylandSeat* s, const std::string* text, uint32_t format)
{
    if (!s->keyboard) return;
    const std::string& keymap = text ? *text : keymapText;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, keymap.c_str(), keymap.size() + 1) != static_cast<ssize_t>(keymap.size() + 1)) abort();
    // The backend owns the descriptor now.
    Send(s->keyboard, &wl_keyboard_listener::keymap, format, fd, static_cast<uint32_t>(keymap.size() + 1));
}

void StandInSetCapabilities(WaylandSeat* s, uint32_t caps, bool keymap)
{
    wl_keyboard* before = s->keyboard;
    Send(s->seat, &wl_seat_listener::capabilities, caps);
    if (keymap && s->keyboard && s->keyboard != before) StandInSendKeymap(s);
}

bool StandInConfigure(WaylandWindow* bw, int32_t width, int32_t height, uint32_t stateBits)
{
    if (!bw || !bw->toplevel) return true;
    wl_array states;
    wl_array_init(&states);
    for (uint32_t state = 1; state <= 8; ++state)
        if (stateBits >> (state - 1) & 1) *static_cast<uint32_t*>(wl_array_add(&states, sizeof(uint32_t))) = state;
    Send(bw->toplevel, &xdg_toplevel_listener::configure, width, height, &states);
    wl_array_release(&states);
    unsigned acks = StandInRequests(&xdg_surface_interface, XDG_SURFACE_ACK_CONFIGURE);
    Send(bw->xdgSurface, &xdg_surface_listener::configure, StandInSerial());
    return StandInRequests(&xdg_surface_interface, XDG_SURFACE_ACK_CONFIGURE) == acks + 1;
}

uint32_t StandInSerial() { return ++serial; }

void StandInPump()
{
    MSG m;
    for (int n = 0; n < 1000 && PeekMessageA(&m, NULL, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    PresentAllWindows();
}
