// The wayland backend's input, played by the fuzzer without a compositor:
// libwayland's transport is stood in for (wayland_stand_in.h), the real
// backend connects through it, and each input is a list of compositor
// events built from its bytes, sent to the backend's own listeners as
// libwayland dispatches them: pointer, keyboard and touch on the main
// window, on a box it owns or on no surface of ours; configures, closes
// and decoration modes of the toplevels; seats whose devices come and go;
// outputs whose scale changes, preferred fractional scales; frame callbacks
// and buffer releases. The events are those a compositor may send (enter
// before motion, a release only of a held button, ...). Checked besides
// crashes and sanitizer reports: each button that reaches USER goes down
// and up in turn and is up once the pointer has left, presses land in the
// client area, points stay in reach of the surface, and every configure is
// acknowledged.
#include <windows.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "byte_reader.h"
#include "event_target.h"
#include "reported_input.h"
#include "stand_in_compositor.h"
#include "user/surface.h"

namespace {

// ---- the compositor's side ----

uint32_t nextSeatName = StandInFirstSeatName + 1;
// The garbage keymap: text that compiles to nothing.
const std::string NoKeymap = "xkb_keymap { xkb_symbols { key <AE01> { [ 1 ] }; }; };";

void Configure(WaylandWindow* bw, int32_t width, int32_t height, uint32_t stateBits)
{
    if (!StandInConfigure(bw, width, height, stateBits)) ReportFault("a configure went unacknowledged");
}

// What the compositor holds of the pointer, keyboard and touch of the seat.
struct Focus {
    WaylandWindow* pointer;
    bool entered;
    std::set<uint32_t> buttons;
    WaylandWindow* keyboard;
    bool keyboardEntered;
    std::set<uint32_t> keys;
    std::map<int32_t, WaylandWindow*> touches;
    std::set<std::pair<WaylandWindow*, wl_output*>> onOutput;
} focus;

WaylandSeat* Seat() { return wl.seats.empty() ? nullptr : wl.seats.front(); }
WaylandWindow* mainWindow;
WaylandWindow* box;

wl_surface* SurfaceOf(WaylandWindow* bw) { return bw ? bw->surface : nullptr; }

// The main window, the box, or a surface of no window (libwayland passes
// null for one the client has destroyed).
WaylandWindow* Target(ByteReader& in)
{
    switch (in.Byte() % 4) {
    case 0:
    case 1: return mainWindow;
    case 2: return box ? box : mainWindow;
    default: return nullptr;
    }
}

// A surface coordinate with a fraction: on the surface, as where a pointer
// enters or a finger lands; else mostly near it, sometimes anywhere the
// outputs reach (a grab sends those).
wl_fixed_t Coordinate(ByteReader& in, int extent, bool onSurface)
{
    uint8_t how = in.Byte();
    int whole = onSurface         ? in.U16() % std::max(1, extent)
                : how & 0x80 ? static_cast<int16_t>(in.U16()) % 4096
                             : static_cast<int>(in.U16() % (extent + 32)) - 16;
    return whole * 256 + static_cast<int>(how & 0x7F) * 2;
}

bool OnSurface(WaylandWindow* bw, wl_fixed_t x, wl_fixed_t y)
{
    return !bw || (x >= 0 && y >= 0 && x < WaylandSurfaceWidth(bw) * 256 && y < WaylandSurfaceHeight(bw) * 256);
}

void PointerLeave()
{
    WaylandSeat* s = Seat();
    if (!s || !focus.entered) return;
    Send(s->pointer, &wl_pointer_listener::leave, StandInSerial(), SurfaceOf(focus.pointer));
    Send(s->pointer, &wl_pointer_listener::frame);
    focus.entered = false;
    focus.pointer = nullptr;
    // The compositor's grab, if any, ends without us.
    focus.buttons.clear();
}

void KeyboardLeave()
{
    WaylandSeat* s = Seat();
    if (!s || !focus.keyboardEntered) return;
    Send(s->keyboard, &wl_keyboard_listener::leave, StandInSerial(), SurfaceOf(focus.keyboard));
    focus.keyboardEntered = false;
    focus.keyboard = nullptr;
    focus.keys.clear();
}

void TouchCancel()
{
    WaylandSeat* s = Seat();
    if (!s || focus.touches.empty()) return;
    Send(s->touch, &wl_touch_listener::cancel);
    focus.touches.clear();
}

// The devices went (a capability or the seat removed): nothing more comes from them.
void ForgetDevices(uint32_t kept)
{
    if (!(kept & WL_SEAT_CAPABILITY_POINTER)) focus.entered = false, focus.pointer = nullptr, focus.buttons.clear();
    if (!(kept & WL_SEAT_CAPABILITY_KEYBOARD))
        focus.keyboardEntered = false, focus.keyboard = nullptr, focus.keys.clear();
    if (!(kept & WL_SEAT_CAPABILITY_TOUCH)) focus.touches.clear();
}

void FramesDone()
{
    for (wl_callback* c : StandInTakeFrameCallbacks()) Send(c, &wl_callback_listener::done, 16u);
}

// Activation asked for by a press gets its token.
void Activate()
{
    for (void* token : StandInObjects(&xdg_activation_token_v1_interface))
        Send(static_cast<xdg_activation_token_v1*>(token), &xdg_activation_token_v1_listener::done, "token");
}

void ReleaseBuffers()
{
    for (wl_buffer* b : StandInTakeHeldBuffers()) Send(b, &wl_buffer_listener::release);
}

const uint32_t Buttons[] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE};
// Keys the program and its box answer, then whatever code comes.
const uint32_t Keys[] = {KEY_SPACE, KEY_ENTER, KEY_TAB, KEY_ESC, KEY_Y, KEY_N, KEY_LEFT, KEY_RIGHT,
                         KEY_F4, KEY_LEFTALT, KEY_LEFTSHIFT, KEY_1, KEY_KPENTER, KEY_F10};

void Event(ByteReader& in)
{
    WaylandSeat* s = Seat();
    switch (in.Byte() % 23) {
    case 0: {  // pointer enter
        if (!s || !s->pointer) break;
        WaylandWindow* bw = Target(in);
        PointerLeave();
        int width = bw ? WaylandSurfaceWidth(bw) : 100, height = bw ? WaylandSurfaceHeight(bw) : 100;
        wl_fixed_t x = Coordinate(in, width, true), y = Coordinate(in, height, true);
        Send(s->pointer, &wl_pointer_listener::enter, StandInSerial(), SurfaceOf(bw), x, y);
        Send(s->pointer, &wl_pointer_listener::frame);
        focus.pointer = bw;
        focus.entered = true;
        break;
    }
    case 1: PointerLeave(); break;
    case 2:  // pointer motion
        if (s && focus.entered) {
            WaylandWindow* bw = focus.pointer;
            wl_fixed_t x = Coordinate(in, bw ? WaylandSurfaceWidth(bw) : 100, false);
            wl_fixed_t y = Coordinate(in, bw ? WaylandSurfaceHeight(bw) : 100, false);
            // Off the surface, only a held button keeps the pointer ours.
            if (focus.buttons.empty() && !OnSurface(bw, x, y)) {
                PointerLeave();
                break;
            }
            Send(s->pointer, &wl_pointer_listener::motion, 1000u, x, y);
            Send(s->pointer, &wl_pointer_listener::frame);
        }
        break;
    case 3: {  // a button goes down, or up if it is held
        uint32_t button = Buttons[in.Byte() % 4];
        if (!s || !focus.entered) break;
        bool held = focus.buttons.erase(button);
        if (!held) focus.buttons.insert(button);
        Send(s->pointer, &wl_pointer_listener::button, StandInSerial(), 1000u, button,
             held ? WL_POINTER_BUTTON_STATE_RELEASED : WL_POINTER_BUTTON_STATE_PRESSED);
        Send(s->pointer, &wl_pointer_listener::frame);
        break;
    }
    case 4: {  // a wheel
        uint32_t axis = in.Byte() & 1;
        wl_fixed_t value = static_cast<int16_t>(in.U16());
        if (!s || !focus.entered) break;
        Send(s->pointer, &wl_pointer_listener::axis_source, WL_POINTER_AXIS_SOURCE_WHEEL);
        Send(s->pointer, &wl_pointer_listener::axis_discrete, axis, value > 0 ? 1 : -1);
        Send(s->pointer, &wl_pointer_listener::axis, 1000u, axis, value);
        Send(s->pointer, &wl_pointer_listener::axis_stop, 1000u, axis);
        Send(s->pointer, &wl_pointer_listener::frame);
        break;
    }
    case 5: {  // keyboard enter, with the keys held
        WaylandWindow* bw = Target(in);
        if (!s || !s->keyboard) break;
        KeyboardLeave();
        wl_array keys;
        wl_array_init(&keys);
        if (in.Byte() & 1) *static_cast<uint32_t*>(wl_array_add(&keys, sizeof(uint32_t))) = KEY_LEFTSHIFT;
        Send(s->keyboard, &wl_keyboard_listener::enter, StandInSerial(), SurfaceOf(bw), &keys);
        wl_array_release(&keys);
        focus.keyboard = bw;
        focus.keyboardEntered = true;
        break;
    }
    case 6: KeyboardLeave(); break;
    case 7: {  // a key goes down, or up if it is held
        uint8_t which = in.Byte();
        uint32_t key = which < 224 ? Keys[which % 14] : in.Byte();
        if (!s || !focus.keyboardEntered) break;
        bool held = focus.keys.erase(key);
        if (!held) focus.keys.insert(key);
        Send(s->keyboard, &wl_keyboard_listener::key, StandInSerial(), 1000u, key,
             held ? WL_KEYBOARD_KEY_STATE_RELEASED : WL_KEYBOARD_KEY_STATE_PRESSED);
        break;
    }
    case 8: {  // modifiers: Shift, Lock, Control, Alt... as masks, and the group
        uint32_t depressed = in.Byte(), locked = in.Byte() & 3, group = in.Byte() % 3;
        if (s && focus.keyboardEntered)
            Send(s->keyboard, &wl_keyboard_listener::modifiers, StandInSerial(), depressed, 0u, locked, group);
        break;
    }
    case 9: {  // a finger down
        int32_t id = in.Byte() % 4;
        WaylandWindow* bw = Target(in);
        wl_fixed_t x = Coordinate(in, bw ? WaylandSurfaceWidth(bw) : 100, true);
        wl_fixed_t y = Coordinate(in, bw ? WaylandSurfaceHeight(bw) : 100, true);
        if (!s || !s->touch || focus.touches.count(id)) break;
        focus.touches[id] = bw;
        Send(s->touch, &wl_touch_listener::down, StandInSerial(), 1000u, SurfaceOf(bw), id, x, y);
        Send(s->touch, &wl_touch_listener::frame);
        break;
    }
    case 10: {  // a finger moves
        int32_t id = in.Byte() % 4;
        if (!s || !focus.touches.count(id)) break;
        WaylandWindow* bw = focus.touches[id];
        wl_fixed_t x = Coordinate(in, bw ? WaylandSurfaceWidth(bw) : 100, false);
        wl_fixed_t y = Coordinate(in, bw ? WaylandSurfaceHeight(bw) : 100, false);
        Send(s->touch, &wl_touch_listener::motion, 1000u, id, x, y);
        Send(s->touch, &wl_touch_listener::frame);
        break;
    }
    case 11: {  // a finger up
        int32_t id = in.Byte() % 4;
        if (!s || !focus.touches.erase(id)) break;
        Send(s->touch, &wl_touch_listener::up, StandInSerial(), 1000u, id);
        Send(s->touch, &wl_touch_listener::frame);
        break;
    }
    case 12: TouchCancel(); break;
    case 13: {  // a configure: a size or ours to choose, and states
        WaylandWindow* bw = Target(in);
        uint8_t how = in.Byte();
        int32_t width = how & 1 ? 1 + in.U16() % 640 : 0, height = how & 1 ? 1 + in.U16() % 640 : 0;
        Configure(bw, width, height, in.Byte());
        break;
    }
    case 14: {  // the compositor's close button
        WaylandWindow* bw = Target(in);
        if (bw && bw->toplevel) Send(bw->toplevel, &xdg_toplevel_listener::close);
        break;
    }
    case 15: {  // who draws the frame
        WaylandWindow* bw = Target(in);
        uint32_t mode = in.Byte() & 1 ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                      : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
        if (bw && bw->decoration) Send(bw->decoration, &zxdg_toplevel_decoration_v1_listener::configure, mode);
        break;
    }
    case 16: {  // devices come and go
        uint32_t caps = in.Byte() & 7;
        if (!s) break;
        if (!(caps & WL_SEAT_CAPABILITY_POINTER)) PointerLeave();
        ForgetDevices(caps);
        StandInSetCapabilities(s, caps, true);
        break;
    }
    case 17: {  // an output's scale
        WaylandOutput* o = wl.outputs.empty() ? nullptr : wl.outputs[in.Byte() % wl.outputs.size()];
        int32_t scale = 1 + in.Byte() % 3;
        if (!o) break;
        Send(o->output, &wl_output_listener::scale, scale);
        Send(o->output, &wl_output_listener::done);
        break;
    }
    case 18: {  // a surface enters an output, or leaves one it is on
        WaylandWindow* bw = Target(in);
        WaylandOutput* o = wl.outputs.empty() ? nullptr : wl.outputs[in.Byte() % wl.outputs.size()];
        if (!bw || !o) break;
        if (focus.onOutput.erase({bw, o->output})) {
            Send(bw->surface, &wl_surface_listener::leave, o->output);
        } else {
            focus.onOutput.insert({bw, o->output});
            Send(bw->surface, &wl_surface_listener::enter, o->output);
        }
        break;
    }
    case 19:
        FramesDone();
        ReleaseBuffers();
        break;
    case 20: {  // the seat goes and another comes, maybe without a keymap
        bool keymap = in.Byte() & 1;
        if (s) {
            ForgetDevices(0);
            Send(wl.registry, &wl_registry_listener::global_remove, s->name);
        }
        StandInAddSeat(nextSeatName++);
        if (WaylandSeat* fresh = Seat()) StandInSetCapabilities(fresh, 7, keymap);
        break;
    }
    case 21: {  // a keymap anew: the default, one that does not compile, or none
        uint8_t which = in.Byte() % 3;
        if (s) StandInSendKeymap(s, which ? &NoKeymap : nullptr,
                                 which == 2 ? WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP : WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1);
        break;
    }
    case 22: {  // a preferred fractional scale, in 120ths: a common one or any
        WaylandWindow* bw = Target(in);
        static const uint32_t Common[] = {120, 150, 180, 210, 240, 300, 315, 360};
        uint8_t which = in.Byte();
        uint32_t scale = which < 200 ? Common[which % 8] : 1 + in.U16() % 2400;
        if (bw && bw->fractionalScale) Send(bw->fractionalScale, &wp_fractional_scale_v1_listener::preferred_scale, scale);
        break;
    }
    }
}

}  // namespace

namespace {

void Pump()
{
    PumpMessages();
    // As GetMessageA does once nothing is left to do.
    PresentAllWindows();
}

// The toplevel that the window made last has.
WaylandWindow* Newest(size_t before) { return wl.windows.size() > before ? wl.windows.back() : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("BUSOLKA_SCRIPT");
    // What the backend holds goes at the end, for the leak check.
    atexit([] { WaylandBackend.Disconnect(); });
    if (!StandInConnect()) ReportFault("the backend did not connect (is xkb-data installed?)");
    // Keymaps that do not compile are played on purpose.
    xkb_context_set_log_level(wl.xkb, XKB_LOG_LEVEL_CRITICAL);
    RegisterTargetClass("WaylandEventsFuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    uint8_t setup = in.Byte();
    // Each input starts where a session does: outputs at scale 1, a seat
    // with every device and the keymap.
    for (WaylandOutput* o : wl.outputs) {
        Send(o->output, &wl_output_listener::scale, 1);
        Send(o->output, &wl_output_listener::done);
    }
    if (WaylandSeat* s = Seat()) {
        StandInSetCapabilities(s, 7, true);
        if (!s->keyState) StandInSendKeymap(s);
    }
    size_t before = wl.windows.size();
    HWND main = CreateWindowExA(0, "WaylandEventsFuzz", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL,
                                NULL, NULL, NULL);
    if (!main) ReportFault("no main window");
    mainWindow = Newest(before);
    reportableWindows[0] = mainWindow ? mainWindow->window : nullptr;
    reportableWindows[1] = nullptr;
    HWND boxHandle = nullptr;
    if (setup & 1) {
        // As MessageBoxA makes one: a popup of the main window, which it disables.
        boxHandle = CreateWindowExA(0, "WaylandEventsFuzz", "box", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 30, 150, 90,
                                    main, NULL, NULL, NULL);
        CreateWindowExA(0, "Button", "Yes", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 22, boxHandle, (HMENU)6,
                        NULL, NULL);
        box = Newest(before + 1);
        reportableWindows[1] = box ? box->window : nullptr;
        EnableWindow(main, FALSE);
        ShowWindow(boxHandle, SW_SHOW);
    }
    if (!mainWindow || (boxHandle && !box)) ReportFault("a window without its toplevel");
    // The first configures, as the compositor answers a new toplevel.
    Configure(mainWindow, 0, 0, setup & 2 ? 1u << 3 : 0);
    Configure(box, 0, 0, 1u << 3);
    if (setup & 4) Send(mainWindow->decoration, &zxdg_toplevel_decoration_v1_listener::configure,
                        static_cast<uint32_t>(ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE));
    Pump();
    while (!in.Empty()) {
        Event(in);
        Activate();
        Pump();
    }
    // The compositor lets go of the seat; every button USER heard go down is up.
    PointerLeave();
    KeyboardLeave();
    TouchCancel();
    Pump();
    CheckButtonsUp();
    FramesDone();
    ReleaseBuffers();
    focus.onOutput.clear();
    if (boxHandle) DestroyWindow(boxHandle);
    DestroyWindow(main);
    mainWindow = box = nullptr;
    Pump();
    return 0;
}
