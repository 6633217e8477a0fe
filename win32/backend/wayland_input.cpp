// Seats of the wayland backend: pointer, keyboard (through xkbcommon, mapped
// as the X11 backend maps keysyms) and touch, turned into USER's reports.
// The left button and a finger work our frame as Windows' caption does.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "backend/keys.h"
#include "backend/wayland_internal.h"

namespace {

// Turns the events of each seat into mouse and key reports for USER and works the window frame
// that this backend draws. OnCapabilities creates and releases a seat's devices; their handlers
// get the WaylandSeat as data, convert surface points to client coordinates, call USER and then
// WaylandReported. In the seat, buttonsDown, touchId and frameWindow settle whether the pointer, a
// finger or the frame holds the left button, so that it is not pressed twice. A press outside the
// client area goes to WaylandFramePressed, and what follows finds its window through frameWindow.
const uint32_t SeatVersion = 5;

// Client coordinates of a surface point.
void ClientPoint(const WaylandWindow* bw, double sx, double sy, int* x, int* y)
{
    *x = static_cast<int>(std::floor(sx)) - WaylandClientLeft(bw);
    *y = static_cast<int>(std::floor(sy)) - WaylandClientTop(bw);
}

// Also without our frame: the point may be the compositor's from before a
// configure that made the surface smaller.
bool InClientArea(const WaylandWindow* bw, double sx, double sy)
{
    int x, y;
    ClientPoint(bw, sx, sy, &x, &y);
    // The far edges are exclusive: with a width of 640, x 639 is inside and 640 is not. Rounding
    // down keeps points just off the near edge outside: without a border, -0.5 becomes -1, where a
    // plain cast would make it 0.
    return x >= 0 && y >= 0 && x < bw->width && y < bw->height;
}

// The mask of a button in buttonsDown.
unsigned Bit(MouseButton b) { return 1u << static_cast<unsigned>(b); }

// Every press USER heard gets its release, also where the compositor sends
// none: the pointer left with buttons down (a grab of the compositor's own
// took it) or the pointer went away.
void ReleaseButtons(WaylandSeat* s)
{
    WaylandWindow* bw = s->pointerWindow;
    unsigned down = s->buttonsDown;
    // Cleared even when there is no window to tell: a bit left set would make OnPointerButton
    // swallow the next press of that button.
    s->buttonsDown = 0;
    if (!bw || !down) return;
    int cx, cy;
    ClientPoint(bw, s->pointerX, s->pointerY, &cx, &cy);
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        if (down & Bit(b)) UserMouseButton(bw->window, cx, cy, b, false);
    WaylandReported();
}

// Compares addresses and never reads through `bw`, so it can be asked about a window that may
// already be deleted.
bool Live(const WaylandWindow* bw) { return bw && std::find(wl.windows.begin(), wl.windows.end(), bw) != wl.windows.end(); }

// ---- pointer ----

void OnPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    // Both calls concern the window the pointer was in, so they come before pointerWindow changes.
    ReleaseButtons(s);
    WaylandFrameCancel(s);
    // The surface is null when it was destroyed on our side while the event was under way.
    s->pointerWindow = surface ? WaylandFindWindow(surface) : nullptr;
    s->pointerX = WaylandLogicalPoint(s->pointerWindow, x);
    s->pointerY = WaylandLogicalPoint(s->pointerWindow, y);
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    ReleaseButtons(s);
    // The release will not come here.
    WaylandFrameCancel(s);
    // Cleared last, because ReleaseButtons reports to this window.
    s->pointerWindow = nullptr;
}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    s->pointerX = WaylandLogicalPoint(s->pointerWindow, x);
    s->pointerY = WaylandLogicalPoint(s->pointerWindow, y);
    WaylandWindow* bw = s->pointerWindow;
    if (!bw) return;
    // Updates the look of a held caption button, and does nothing when none is held. The move is
    // reported to USER either way, also outside the client area: 2 pixels into a left border of 4,
    // x is -2.
    WaylandFrameMoved(s, static_cast<int>(std::floor(s->pointerX)), static_cast<int>(std::floor(s->pointerY)));
    int cx, cy;
    ClientPoint(bw, s->pointerX, s->pointerY, &cx, &cy);
    UserMouseMove(bw->window, cx, cy);
    WaylandReported();
}

// Pairs presses with releases through buttonsDown: a press sets its bit only if it is reported,
// and a release is reported only if the bit is set. A press on the frame therefore never shows up
// in USER as a lone release.
void OnPointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    WaylandWindow* bw = s->pointerWindow;
    if (!bw) return;
    MouseButton which;
    switch (button) {
    case BTN_LEFT: which = MouseButton::Left; break;
    case BTN_RIGHT: which = MouseButton::Right; break;
    case BTN_MIDDLE: which = MouseButton::Middle; break;
    default: return;  // side buttons
    }
    bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (down) {
        // WaylandFrameReleased passes this serial on to Act.
        s->lastSerial = serial;
        // Ahead of the client area test, so that a press on the owner's frame brings its dialog
        // forward too.
        WaylandRaiseDialogOf(bw, s, serial);
        // Presses on our frame are the frame's, and the left button works it.
        if (!InClientArea(bw, s->pointerX, s->pointerY)) {
            if (which == MouseButton::Left && WaylandDrawsFrame(bw) && s->touchId < 0)
                WaylandFramePressed(bw, s, static_cast<int>(std::floor(s->pointerX)),
                                    static_cast<int>(std::floor(s->pointerY)), serial, time);
            return;
        }
        // A finger that acts as the left button holds it already.
        if ((s->buttonsDown & Bit(which)) || (which == MouseButton::Left && s->touchId >= 0)) return;
        s->buttonsDown |= Bit(which);
    } else {
        // Ends a frame press wherever the pointer is by now, even over the client area; otherwise
        // frameWindow would stay set and the button stay pushed in. A finger's frame press is
        // ended by OnTouchUp instead.
        if (which == MouseButton::Left && s->frameWindow && s->touchId < 0) {
            WaylandFrameReleased(s, static_cast<int>(std::floor(s->pointerX)), static_cast<int>(std::floor(s->pointerY)));
            return;
        }
        // The press went to our frame, or to no one.
        if (!(s->buttonsDown & Bit(which))) return;
        s->buttonsDown &= ~Bit(which);
    }
    int cx, cy;
    ClientPoint(bw, s->pointerX, s->pointerY, &cx, &cy);
    UserMouseButton(bw->window, cx, cy, which, down);
    WaylandReported();
}

// Scrolling is not reported, but libwayland still needs a function for each of these events.
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener = {
    .enter = OnPointerEnter,
    .leave = OnPointerLeave,
    .motion = OnPointerMotion,
    .button = OnPointerButton,
    .axis = OnPointerAxis,
    .frame = OnPointerFrame,
    .axis_source = OnPointerAxisSource,
    .axis_stop = OnPointerAxisStop,
    .axis_discrete = OnPointerAxisDiscrete,
    // Events of versions we do not bind.
    .axis_value120 = nullptr,
};

// ---- keyboard ----

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        // The descriptor belongs to the receiver of the event, so it is closed on this path as
        // well; otherwise every such keymap would leak one.
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without the descriptor.
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(wl.xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that cannot be mapped or compiled leaves the previous one in use.
    if (!keymap) return;
    // The xkbcommon unref functions accept null, so the first keymap needs no case of its own. The
    // old pair is dropped only now that the new keymap is known to be good.
    xkb_state_unref(s->keyState);
    xkb_keymap_unref(s->keymap);
    s->keymap = keymap;
    // A new state has no modifiers held and the first layout active until OnModifiers updates it.
    s->keyState = xkb_state_new(keymap);
}

void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*)
{
    // The array of keys already held on entry is ignored, so they are not reported as presses.
    static_cast<WaylandSeat*>(data)->keyboardWindow = surface ? WaylandFindWindow(surface) : nullptr;
}

void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*)
{
    static_cast<WaylandSeat*>(data)->keyboardWindow = nullptr;
}

// Goes from key code to unshifted symbol, to the symbol's name, to a virtual key, and drops the
// key if a step fails. Evdev code 30 becomes keycode 38, which on a US layout gives "a" even with
// Shift held; Shift and Alt are passed to USER separately. Without a keymap or a focused window
// nothing is reported.
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    if (!s->keyState || !s->keyboardWindow) return;
    // Evdev codes are X keycodes less 8. The key's own symbol, whatever the
    // modifiers make of it, as the X11 backend reads it.
    xkb_keycode_t code = key + 8;
    const xkb_keysym_t* syms = nullptr;
    xkb_layout_index_t layout = xkb_state_key_get_layout(s->keyState, code);
    // A key without symbols has no layout. Layout 0 then yields no symbols either, and the next
    // line drops the key.
    if (layout == XKB_LAYOUT_INVALID) layout = 0;
    // The symbols belong to the keymap and are not freed here. If the level holds several, the
    // first is used.
    if (xkb_keymap_key_get_syms_by_level(s->keymap, code, layout, 0, &syms) < 1) return;
    char name[64];
    if (xkb_keysym_get_name(syms[0], name, sizeof name) < 0) return;
    unsigned vk = 0, ch = 0;
    if (!VirtualKeyOfName(name, &vk, &ch)) return;
    // The query gives 1 for active, 0 for inactive and -1 for a modifier the keymap lacks;
    // comparing with 0 makes the last count as not held.
    bool alt = xkb_state_mod_name_is_active(s->keyState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    bool shift = xkb_state_mod_name_is_active(s->keyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    UserKey(s->keyboardWindow->window, vk, ch, state == WL_KEYBOARD_KEY_STATE_PRESSED, alt, shift);
    WaylandReported();
}

void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    // The compositor sends one layout number, which goes in as the locked layout while the
    // depressed and latched ones stay 0. OnKey takes its layout from this state, so a layout
    // switch takes effect here. Before the first keymap there is nothing to update.
    if (s->keyState) xkb_state_update_mask(s->keyState, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener keyboardListener = {
    .keymap = OnKeymap,
    .enter = OnKeyboardEnter,
    .leave = OnKeyboardLeave,
    .key = OnKey,
    .modifiers = OnModifiers,
    .repeat_info = OnRepeatInfo,
};

// ---- touch: the first finger down is the left button ----

void OnTouchDown(void* data, wl_touch*, uint32_t serial, uint32_t time, wl_surface* surface, int32_t id,
                 wl_fixed_t x, wl_fixed_t y)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    WaylandWindow* bw = surface ? WaylandFindWindow(surface) : nullptr;
    // One finger is the left button, unless the pointer holds that.
    if (s->touchId >= 0 || !bw || (s->buttonsDown & Bit(MouseButton::Left)) || s->frameWindow) return;
    double sx = WaylandLogicalPoint(bw, x), sy = WaylandLogicalPoint(bw, y);
    // Done for a finger on the frame as well, like a pointer press.
    WaylandRaiseDialogOf(bw, s, serial);
    if (!InClientArea(bw, sx, sy)) {
        if (!WaylandDrawsFrame(bw)) return;
        // The finger works our frame as the left button does, up to its lifting.
        s->touchId = id;
        // Tells the later motion, up and cancel events that this finger belongs to the frame;
        // touchWindow stays null, so USER hears no button from it.
        s->touchOnFrame = true;
        // A touch-up event carries no position, so OnTouchUp uses the last one stored in the seat.
        s->pointerX = sx;
        s->pointerY = sy;
        WaylandFramePressed(bw, s, static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)), serial, time);
        return;
    }
    s->touchId = id;
    s->touchWindow = bw;
    int cx, cy;
    ClientPoint(bw, sx, sy, &cx, &cy);
    // A finger does not hover on its way, so USER is told the position before the press.
    UserMouseMove(bw->window, cx, cy);
    UserMouseButton(bw->window, cx, cy, MouseButton::Left, true);
    s->pointerX = sx;
    s->pointerY = sy;
    WaylandReported();
}

void OnTouchUp(void* data, wl_touch*, uint32_t, uint32_t, int32_t id)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    // Further fingers were never taken up by OnTouchDown, so their lifting means nothing here.
    if (id != s->touchId) return;
    s->touchId = -1;
    if (s->touchOnFrame) {
        s->touchOnFrame = false;
        WaylandFrameReleased(s, static_cast<int>(std::floor(s->pointerX)), static_cast<int>(std::floor(s->pointerY)));
        return;
    }
    WaylandWindow* bw = s->touchWindow;
    s->touchWindow = nullptr;
    if (!bw) return;
    int cx, cy;
    ClientPoint(bw, s->pointerX, s->pointerY, &cx, &cy);
    UserMouseButton(bw->window, cx, cy, MouseButton::Left, false);
    WaylandReported();
}

void OnTouchMotion(void* data, wl_touch*, uint32_t, int32_t id, wl_fixed_t x, wl_fixed_t y)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    if (id != s->touchId) return;
    // A frame press that pushed in no caption button left frameWindow null, and the finger's
    // motion then ends at the next line.
    WaylandWindow* bw = s->touchOnFrame ? s->frameWindow : s->touchWindow;
    if (!bw) return;
    s->pointerX = WaylandLogicalPoint(bw, x);
    s->pointerY = WaylandLogicalPoint(bw, y);
    if (s->touchOnFrame) {
        WaylandFrameMoved(s, static_cast<int>(std::floor(s->pointerX)), static_cast<int>(std::floor(s->pointerY)));
        return;
    }
    int cx, cy;
    ClientPoint(s->touchWindow, s->pointerX, s->pointerY, &cx, &cy);
    UserMouseMove(s->touchWindow->window, cx, cy);
    WaylandReported();
}

void OnTouchFrame(void*, wl_touch*) {}

// The compositor took the touch points over (a gesture): the press ends
// where it was, as a release; a caption button it held does not act.
void OnTouchCancel(void* data, wl_touch* touch)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    if (s->touchOnFrame) {
        s->touchOnFrame = false;
        s->touchId = -1;
        WaylandFrameCancel(s);
        return;
    }
    // With no finger down both ids are -1, so OnTouchUp passes its id test, finds touchWindow null
    // and reports nothing.
    OnTouchUp(data, touch, 0, 0, s->touchId);
}

void OnTouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

const wl_touch_listener touchListener = {
    .down = OnTouchDown,
    .up = OnTouchUp,
    .motion = OnTouchMotion,
    .frame = OnTouchFrame,
    .cancel = OnTouchCancel,
    .shape = OnTouchShape,
    .orientation = OnTouchOrientation,
};

// ---- seats ----

void ReleaseDevices(WaylandSeat* s, uint32_t keep)
{
    // `keep` is the set of capabilities that remain; WaylandRemoveSeat passes 0 to let go of every
    // device.
    if (s->pointer && !(keep & WL_SEAT_CAPABILITY_POINTER)) {
        ReleaseButtons(s);
        // A finger on the frame owns the frame press, and losing the mouse must not end it.
        if (!s->touchOnFrame) WaylandFrameCancel(s);
        wl_pointer_release(s->pointer);
        s->pointer = nullptr;
        s->pointerWindow = nullptr;
    }
    if (s->keyboard && !(keep & WL_SEAT_CAPABILITY_KEYBOARD)) {
        wl_keyboard_release(s->keyboard);
        s->keyboard = nullptr;
        s->keyboardWindow = nullptr;
    }
    if (s->touch && !(keep & WL_SEAT_CAPABILITY_TOUCH)) {
        // A released touch device sends no more events, so the finger's press is ended first.
        if (s->touchId >= 0) OnTouchCancel(s, s->touch);
        wl_touch_release(s->touch);
        s->touch = nullptr;
    }
}

void OnCapabilities(void* data, wl_seat* seat, uint32_t caps)
{
    WaylandSeat* s = static_cast<WaylandSeat*>(data);
    // The event gives the complete set of capabilities and comes again when it changes, so a
    // device that already exists is kept.
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !s->pointer) {
        s->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(s->pointer, &pointerListener, s);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !s->keyboard) {
        s->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(s->keyboard, &keyboardListener, s);
    }
    if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !s->touch) {
        s->touch = wl_seat_get_touch(seat);
        wl_touch_add_listener(s->touch, &touchListener, s);
    }
    // Lets go of what is no longer in the set: when 3 (pointer and keyboard) becomes 2, only the
    // pointer is released.
    ReleaseDevices(s, caps);
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {.capabilities = OnCapabilities, .name = OnSeatName};

// ---- our frame ----

// The sizing edges of a part of our frame.
uint32_t EdgesOf(FramePart part)
{
    switch (part) {
    case FramePart::Left: return XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
    case FramePart::Right: return XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
    case FramePart::Top: return XDG_TOPLEVEL_RESIZE_EDGE_TOP;
    case FramePart::Bottom: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
    case FramePart::TopLeft: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT;
    case FramePart::TopRight: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT;
    case FramePart::BottomLeft: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT;
    case FramePart::BottomRight: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT;
    default: return XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    }
}

FramePart PartAt(const WaylandWindow* bw, int x, int y)
{
    return FramePartAt(WaylandFrameLayout(bw), bw->look, bw->maximized, POINT{x, y});
}

// Redraws the caption with `part` pushed in.
void ShowPushed(WaylandWindow* bw, FramePart part)
{
    // Avoids a commit when the look stays the same.
    if (bw->pushed == part) return;
    bw->pushed = part;
    if (!WaylandDrawsFrame(bw)) return;
    bw->frameDirty = true;
    // The strip above the client area, over the whole surface width, in surface coordinates.
    bw->damage.push_back(RECT{0, 0, WaylandSurfaceWidth(bw), WaylandClientTop(bw)});
    WaylandCommit(bw);
}

// Moving and sizing are carried out by the compositor, which wants the serial of the press that
// started them. `part` matters for sizing alone, so a release can pass None. The button actions go
// to WaylandFrameButtonAct, which does its own flush.
void Act(WaylandWindow* bw, WaylandSeat* seat, FrameAction action, FramePart part, uint32_t serial)
{
    if (!bw->toplevel) return;
    switch (action) {
    case FrameAction::Move: xdg_toplevel_move(bw->toplevel, seat->seat, serial); break;
    case FrameAction::Size: xdg_toplevel_resize(bw->toplevel, seat->seat, serial, EdgesOf(part)); break;
    default: WaylandFrameButtonAct(bw, action); return;
    }
    wl_display_flush(wl.display);
}

// The answer to the request made in WaylandRaiseDialogOf. It arrives in a later dispatch, when the
// dialog may be gone, so Live is asked before anything is read from it. The token object is
// destroyed in either case.
void OnActivationDone(void* data, xdg_activation_token_v1* token, const char* text)
{
    WaylandWindow* dialog = static_cast<WaylandWindow*>(data);
    if (Live(dialog) && dialog->toplevel) xdg_activation_v1_activate(wl.activation, text, dialog->surface);
    xdg_activation_token_v1_destroy(token);
}

const xdg_activation_token_v1_listener activationListener = {.done = OnActivationDone};

}  // namespace

void WaylandFrameButtonAct(WaylandWindow* bw, FrameAction action)
{
    if (!bw->toplevel) return;
    switch (action) {
    case FrameAction::Minimize: xdg_toplevel_set_minimized(bw->toplevel); break;
    case FrameAction::Maximize:
        // Maximizing is a request that the compositor answers with a configure, so this notes what
        // was asked for and leaves `maximized` alone.
        bw->maximizeAsked = true;
        xdg_toplevel_set_maximized(bw->toplevel);
        break;
    case FrameAction::Restore:
        bw->maximizeAsked = false;
        xdg_toplevel_unset_maximized(bw->toplevel);
        break;
    case FrameAction::Close:
        if (!bw->closable) break;
        // Only passes the wish on; the window is not destroyed here.
        UserCloseRequested(bw->window);
        WaylandReported();
        break;
    default: break;
    }
    wl_display_flush(wl.display);
}

void WaylandAddSeat(wl_registry* registry, uint32_t name, uint32_t version)
{
    WaylandSeat* s = new WaylandSeat{};
    s->name = name;
    // 0 is a valid touch id, so "no finger" needs a negative one.
    s->touchId = -1;
    s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, SeatVersion)));
    wl_seat_add_listener(s->seat, &seatListener, s);
    wl.seats.push_back(s);
}

void WaylandRemoveSeat(uint32_t name)
{
    for (auto it = wl.seats.begin(); it != wl.seats.end(); ++it) {
        WaylandSeat* s = *it;
        if (s->name != name) continue;
        // Comes first because the device listeners hold `s` as their data, and because buttons or
        // a finger still down get their release reported while the seat exists.
        ReleaseDevices(s, 0);
        xkb_state_unref(s->keyState);
        xkb_keymap_unref(s->keymap);
        wl_seat_release(s->seat);
        wl.seats.erase(it);
        delete s;
        return;
    }
}

void WaylandFramePressed(WaylandWindow* bw, WaylandSeat* seat, int x, int y, uint32_t serial, uint32_t time)
{
    // While its modal box is open a window's frame does nothing, as on
    // Windows; the press brings the box forward (WaylandRaiseDialogOf).
    if (!bw->toplevel || (bw->hwnd && !IsWindowEnabled(bw->hwnd))) return;
    // A new press ends one still held, and its button is drawn released again.
    WaylandFrameCancel(seat);
    FramePart part = PartAt(bw, x, y);
    FrameAction action = FramePressed(seat->frame, part, WaylandFrameState(bw), POINT{x, y}, time);
    // Only a pushed caption button has to wait for its release, so only then is the window
    // remembered. Another press leaves frameWindow null, and its action is carried out below at
    // once.
    if (seat->frame.pushed != FramePart::None) {
        seat->frameWindow = bw;
        ShowPushed(bw, ShownPushed(seat->frame));
    }
    Act(bw, seat, action, part, serial);
}

// Called on every motion, so it redraws only if FramePointerMoved says that something changed.
void WaylandFrameMoved(WaylandSeat* seat, int x, int y)
{
    WaylandWindow* bw = seat->frameWindow;
    if (bw && FramePointerMoved(seat->frame, PartAt(bw, x, y))) ShowPushed(bw, ShownPushed(seat->frame));
}

void WaylandFrameReleased(WaylandSeat* seat, int x, int y)
{
    WaylandWindow* bw = seat->frameWindow;
    if (!bw) return;
    // The press is over, and the button drawn released, before Act runs, since that may report a
    // close request to USER.
    seat->frameWindow = nullptr;
    FrameAction action = FrameReleased(seat->frame, PartAt(bw, x, y), WaylandFrameState(bw));
    ShowPushed(bw, FramePart::None);
    Act(bw, seat, action, FramePart::None, seat->lastSerial);
}

void WaylandFrameCancel(WaylandSeat* seat)
{
    WaylandWindow* bw = seat->frameWindow;
    // The seat's frame state is reset even if no window holds a button; only the redraw needs one.
    FramePointerCancel(seat->frame);
    if (!bw) return;
    seat->frameWindow = nullptr;
    ShowPushed(bw, FramePart::None);
}

void WaylandRaiseDialogOf(WaylandWindow* bw, WaylandSeat* seat, uint32_t serial)
{
    // The activation protocol is optional; without it the dialog stays where it is.
    if (!wl.activation) return;
    for (WaylandWindow* dialog : wl.windows) {
        // Takes only dialogs owned directly by the pressed window that have a toplevel to
        // activate.
        if (!dialog->dialog || dialog->owner != bw || !dialog->toplevel) continue;
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(wl.activation);
        xdg_activation_token_v1_add_listener(token, &activationListener, dialog);
        // The serial and the pressed surface let the compositor tie the request to the user's
        // press. They must be set before the commit, after which OnActivationDone receives the
        // token's text.
        xdg_activation_token_v1_set_serial(token, serial, seat->seat);
        xdg_activation_token_v1_set_surface(token, bw->surface);
        xdg_activation_token_v1_commit(token);
    }
}
