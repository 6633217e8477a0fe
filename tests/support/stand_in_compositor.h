// The compositor's side for programs that run the wayland backend on the
// stand-in transport (wayland_stand_in.h): its globals (two outputs, one
// seat with pointer, keyboard and touch, the viewporter and the fractional
// scale manager), the default keymap and the configure sequence of a
// toplevel.
#pragma once
#include <cstdint>
#include <string>

#include "backend/wayland_internal.h"
#include "wayland_stand_in.h"

extern const Backend WaylandBackend;

// Connects the wayland backend through the stand-in and makes it the active
// one; false if it did not connect or no keymap compiles.
bool StandInConnect();
// Announces a seat of this name; the backend binds it.
void StandInAddSeat(uint32_t name);
// The first name free for a seat.
const uint32_t StandInFirstSeatName = 10;
// Sends the seat's keyboard a keymap: the default one, or this text, in this format.
void StandInSendKeymap(WaylandSeat* s, const std::string* text = nullptr,
                       uint32_t format = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1);
// A seat's devices; a keyboard made by it gets the default keymap if asked.
void StandInSetCapabilities(WaylandSeat* s, uint32_t caps, bool keymap);
// A toplevel configure with these states (bit n-1 for xdg_toplevel_state
// n), then the surface's; false if the backend did not acknowledge it.
bool StandInConfigure(WaylandWindow* bw, int32_t width, int32_t height, uint32_t stateBits);
// A serial for the next event that takes one.
uint32_t StandInSerial();
// Handles the messages that wait (at most 1,000), then presents every
// window, as GetMessage does once nothing is left to do.
void StandInPump();
