// libwayland-client's transport, replaced for programs that play the
// compositor in-process: requests make proxies and are counted, listeners
// are kept, and events are sent by calling a proxy's listener as libwayland
// dispatches them. The program links with --wrap for each function of
// libwayland it replaces (see fuzz/CMakeLists.txt); the interfaces stay
// libwayland's own.
#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <vector>

struct StandInProxy {
    const wl_interface* interface;  // null for the display
    const void* listener;
    void* data;
    uint32_t version;
};

// The proxy behind an object the backend holds; null if it was destroyed.
StandInProxy* StandInOf(const void* object);

// Sends an event to an object as libwayland would: the listener's slot with
// the listener's data and the object. Nothing if the object has gone or
// has no listener for it.
template <typename Object, typename Listener, typename Slot, typename... Args>
void Send(Object* object, Slot Listener::*slot, Args... args)
{
    StandInProxy* p = StandInOf(object);
    if (!p || !p->listener) return;
    auto call = static_cast<const Listener*>(p->listener)->*slot;
    if (call) call(p->data, object, args...);
}

// Called by wl_display_roundtrip: the compositor's answer to what was asked.
extern std::function<void()> StandInRoundtrip;

// Requests sent so far on objects of this interface, by opcode.
unsigned StandInRequests(const wl_interface* interface, uint32_t opcode);
// The arguments of the last request of this opcode on an object, in the
// order of its signature (new ids as null); empty if none was sent.
std::vector<intptr_t> StandInLastArguments(const void* object, uint32_t opcode);
// The live objects of an interface.
std::vector<void*> StandInObjects(const wl_interface* interface);
// Frame callbacks asked for and not yet done, taken from the list.
std::vector<wl_callback*> StandInTakeFrameCallbacks();
// Buffers committed to a surface and not yet released, taken from the list.
std::vector<wl_buffer*> StandInTakeHeldBuffers();
