// The wayland backend's connection: the compositor's globals, its outputs,
// and the event loop that turns the compositor's events into reports.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/scale.h"
#include "backend/wayland_internal.h"

// Connects to the compositor, binds the globals it offers, and then moves events between the
// socket and their listeners. Connect adds the registry listener and makes two roundtrips, during
// which OnGlobal fills `wl` and gives each output its listener. Later PollEvents and WaitEvents
// both go through Dispatch, which runs the handlers on the calling thread. `wl` is the state these
// functions share with the seat and window code. Once connected, a failed read, flush or dispatch
// ends in WaylandConnectionLost, which does not return, so the code after such a check can count
// on a working connection.
WaylandState wl;

namespace {

// The versions we speak; a compositor may offer newer ones.
const uint32_t CompositorVersion = 4, OutputVersion = 2, WmBaseVersion = 5;

// libwayland aborts on an event whose listener slot is null, so an event of no interest still
// needs an empty handler.
void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}

void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    WaylandOutput* o = static_cast<WaylandOutput*>(data);
    // An output may also announce modes it is not using; storing one of those would make
    // ScreenSize wrong.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->width = width;
    o->height = height;
}

void OnOutputDone(void*, wl_output*) {}

void OnOutputScale(void* data, wl_output*, int32_t factor)
{
    WaylandOutput* o = static_cast<WaylandOutput*>(data);
    // Factors of 0 and -2 both become 1; 2 stays 2.
    o->scale = std::max(1, factor);
    // The handler does not look up which windows are on this output, so each one works out its
    // scale again.
    for (WaylandWindow* bw : wl.windows) WaylandUpdateScale(bw);
}

const wl_output_listener outputListener = {
    .geometry = OnOutputGeometry,
    .mode = OnOutputMode,
    .done = OnOutputDone,
    .scale = OnOutputScale,
    // Events of versions we do not bind.
    .name = nullptr,
    .description = nullptr,
};

// The pong must carry the ping's serial; a compositor takes a client that does not answer for
// hung.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener wmBaseListener = {.ping = OnPing};

// Runs for the globals present at connection and again for later ones, such as a monitor plugged
// in. `name` is the compositor's number for the global and all that OnGlobalRemove is given, so
// outputs and seats store it.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    // Asking for more than the advertised version is a protocol error, and more than ours could
    // bring events without handlers. A wl_compositor offered at 6 is bound at 4, one offered at 3
    // at 3.
    auto bind = [&](const wl_interface* which, uint32_t most) {
        return wl_registry_bind(registry, name, which, std::min(version, most));
    };
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        wl.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, CompositorVersion));
    } else if (strcmp(interface, wl_shm_interface.name) == 0) {
        wl.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wl.wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, WmBaseVersion));
        xdg_wm_base_add_listener(wl.wmBase, &wmBaseListener, nullptr);
    } else if (strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        wl.decorationManager =
            static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        wl.activation = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
    } else if (strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        wl.fractionalScaleManager = static_cast<wp_fractional_scale_manager_v1*>(
            bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (strcmp(interface, wp_viewporter_interface.name) == 0) {
        wl.viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (strcmp(interface, wl_output_interface.name) == 0) {
        WaylandOutput* o = new WaylandOutput{};
        o->name = name;
        // Version 1 of wl_output has no scale event, so the scale has to start out usable.
        o->scale = 1;
        o->output = static_cast<wl_output*>(bind(&wl_output_interface, OutputVersion));
        wl_output_add_listener(o->output, &outputListener, o);
        wl.outputs.push_back(o);
    } else if (strcmp(interface, wl_seat_interface.name) == 0) {
        WaylandAddSeat(registry, name, version);
    }
}

// The name may be a seat's, an output's or that of a global not tracked here; a search that does
// not find it changes nothing.
void OnGlobalRemove(void*, wl_registry*, uint32_t name)
{
    WaylandRemoveSeat(name);
    for (auto it = wl.outputs.begin(); it != wl.outputs.end(); ++it) {
        WaylandOutput* o = *it;
        if (o->name != name) continue;
        wl.outputs.erase(it);
        for (WaylandWindow* bw : wl.windows) {
            // Windows keep raw wl_output pointers. They are dropped, and the scale worked out
            // without them, before the output is destroyed below.
            bw->outputs.erase(std::remove(bw->outputs.begin(), bw->outputs.end(), o->output), bw->outputs.end());
            WaylandUpdateScale(bw);
        }
        wl_output_destroy(o->output);
        delete o;
        return;
    }
}

const wl_registry_listener registryListener = {.global = OnGlobal, .global_remove = OnGlobalRemove};

ConnectResult Connect()
{
    // libwayland would fall back on "wayland-0"; only a named compositor counts.
    const char* env = getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY counts as unset. WAYLAND_SOCKET, the number of an already open
    // descriptor, is enough by itself.
    if ((!env || !*env) && !getenv("WAYLAND_SOCKET")) return ConnectResult::NoDisplay;
    wl.displayName = std::string("WAYLAND_DISPLAY=") + (env ? env : "");
    wl.scaleOverride = ScaleOverride(getenv("BUSOLKA_SCALE"));
    wl.display = wl_display_connect(nullptr);
    if (!wl.display) {
        fprintf(stderr, "busolka: cannot connect to the Wayland compositor %s\n", wl.displayName.c_str());
        return ConnectResult::NoDisplay;
    }
    wl.registry = wl_display_get_registry(wl.display);
    wl_registry_add_listener(wl.registry, &registryListener, nullptr);
    // The globals, then the first events of the outputs and seats they bound.
    if (wl_display_roundtrip(wl.display) < 0 || wl_display_roundtrip(wl.display) < 0) {
        fprintf(stderr, "busolka: the Wayland compositor %s went away at once\n", wl.displayName.c_str());
        // Makes Disconnect leave the display alone and PollEvents do nothing.
        wl.lost = true;
        return ConnectResult::NoDisplay;
    }
    // Surfaces, pixel buffers and window roles come from these three. The other globals may stay
    // null, as WaylandRaiseDialogOf allows for.
    if (!wl.compositor || !wl.shm || !wl.wmBase) {
        fprintf(stderr, "busolka: the Wayland compositor %s offers no %s\n", wl.displayName.c_str(),
                !wl.compositor ? "wl_compositor" : !wl.shm ? "wl_shm" : "xdg_wm_base");
        wl_display_disconnect(wl.display);
        wl.display = nullptr;
        return ConnectResult::NoDisplay;
    }
    // OnKeymap compiles in this context, so it has to exist before Dispatch first runs.
    wl.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    StartAccessibilityBus(&WaylandAccessibleHost);
    return ConnectResult::Connected;
}

void Disconnect()
{
    // Ahead of the early return, so that the bus is stopped after a lost connection too.
    StopAccessibilityBus();
    if (!wl.display || wl.lost) return;
    for (WaylandWindow* bw : wl.windows) WaylandDestroyBuffers(bw);
    // Seats and outputs are ours alone; nothing else would free them.
    while (!wl.seats.empty()) WaylandRemoveSeat(wl.seats.back()->name);
    for (WaylandOutput* o : wl.outputs) {
        wl_output_destroy(o->output);
        delete o;
    }
    wl.outputs.clear();
    xkb_context_unref(wl.xkb);
    wl.xkb = nullptr;
    // Disconnecting does not send what is still buffered, so the destroy requests are flushed
    // first.
    wl_display_flush(wl.display);
    wl_display_disconnect(wl.display);
    wl.display = nullptr;
}

// Gives 0 by 0 without outputs. A first output of 3840 by 2160 at scale 2 gives 1920 by 1080.
void ScreenSize(int* width, int* height)
{
    *width = *height = 0;
    if (wl.outputs.empty()) return;
    // In the logical pixels of the main window, or of a window that fits.
    const WaylandOutput* o = wl.outputs.front();
    int scale = wl.windows.empty() ? WholeScale(wl.scaleOverride, o->scale, SIZE{0, 0}, SIZE{0, 0})
                                   : wl.windows.front()->scale;
    *width = o->width / scale;
    *height = o->height / scale;
}

void Flush()
{
    // EAGAIN only means that the socket is full; the rest stays buffered for a later flush.
    if (wl_display_flush(wl.display) < 0 && errno != EAGAIN) WaylandConnectionLost();
}

// Reads what the socket holds, waiting up to `timeoutMs` (-1: for ever) for
// something to come, and dispatches it. True when the accessibility bus ran
// an action meanwhile, which left USER messages to read.
bool Dispatch(int timeoutMs)
{
    // Preparing fails as long as events are queued, so those are dispatched first. Once it
    // succeeds, the read must be either carried out or cancelled, which the two branches below do.
    while (wl_display_prepare_read(wl.display) != 0)
        if (wl_display_dispatch_pending(wl.display) < 0) WaylandConnectionLost();
    // Requests must be out before the wait, or the compositor could not send the answers being
    // waited for.
    Flush();
    pollfd p = {wl_display_get_fd(wl.display), POLLIN, 0};
    int ready;
    bool acted;  // then it came back with 0 or more, never an error
    // A signal starts the wait again with the full timeout, which loses nothing for the 0 and -1
    // used here.
    do ready = PollServingAccessibility(&p, 1, timeoutMs, &acted);
    while (ready < 0 && errno == EINTR);
    // Input is read before a hang-up is considered: a protocol error sent just before the
    // compositor closed the socket is still in there, and WaylandConnectionLost can then name it.
    if (ready > 0 && (p.revents & POLLIN)) {
        if (wl_display_read_events(wl.display) < 0) WaylandConnectionLost();
    } else {
        wl_display_cancel_read(wl.display);
        if (ready < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) WaylandConnectionLost();
    }
    if (wl_display_dispatch_pending(wl.display) < 0) WaylandConnectionLost();
    Flush();
    return acted;
}

void PollEvents()
{
    if (!wl.display || wl.lost) return;
    Dispatch(0);
}

void WaitEvents()
{
    // Where PollEvents can simply return, a wait without a connection would never end.
    if (!wl.display || wl.lost) WaylandConnectionLost();
    unsigned before = wl.delivered;
    // Dispatch runs queued events before it polls, so starting with -1 could deliver a report and
    // then sleep on it. This pass empties the queue without blocking.
    if (Dispatch(0)) return;
    // A ping or another event that leaves the counter alone does not end the wait. Testing for
    // inequality also holds when the counter wraps.
    while (wl.delivered == before)
        if (Dispatch(-1)) return;
}

}  // namespace

[[noreturn]] void WaylandConnectionLost()
{
    wl.lost = true;
    std::string why = "lost the connection to the Wayland compositor (" + wl.displayName + ")";
    int error = wl.display ? wl_display_get_error(wl.display) : 0;
    // EPIPE and ECONNRESET say no more than that the other end is gone, which the message already
    // tells. `interface` stays null when the error was not a protocol error, and the system's text
    // is used instead.
    if (error && error != EPIPE && error != ECONNRESET) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        uint32_t code = wl_display_get_protocol_error(wl.display, &interface, &id);
        if (interface)
            why += ": protocol error " + std::to_string(code) + " on " + interface->name;
        else
            why += std::string(": ") + strerror(error);
    }
    UserDisplayLost(why.c_str());
}

// Null for an output that was never bound or is already removed.
WaylandOutput* WaylandFindOutput(wl_output* output)
{
    for (WaylandOutput* o : wl.outputs)
        if (o->output == output) return o;
    return nullptr;
}

extern const Backend WaylandBackend = {
    .name = "wayland",
    .description = "windows on a Wayland compositor",
    .variables = "WAYLAND_DISPLAY, WAYLAND_SOCKET, XDG_RUNTIME_DIR, BUSOLKA_SCALE",
    .flags = BackendShowsWindows,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = WaylandCreateWindow,
    .DestroyWindow = WaylandDestroyWindow,
    .SetTitle = WaylandSetTitle,
    .SetClosable = WaylandSetClosable,
    .Show = WaylandShow,
    .SetClientRect = WaylandSetClientRect,
    .CreateFramebuffer = WaylandCreateFramebuffer,
    .PresentFramebuffer = WaylandPresentFramebuffer,
    .DestroyFramebuffer = WaylandDestroyFramebuffer,
    .PollEvents = PollEvents,
    .WaitEvents = WaitEvents,
};
