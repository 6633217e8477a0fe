// libwayland-client's transport replaced: see wayland_stand_in.h. Proxies
// are freed when destroyed, so that AddressSanitizer sees any later use.
#include "wayland_stand_in.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

std::function<void()> StandInRoundtrip;

namespace {

std::set<const void*> live;
std::map<std::pair<const wl_interface*, uint32_t>, unsigned> requests;
std::map<std::pair<const void*, uint32_t>, std::vector<intptr_t>> lastArguments;  // by object and opcode
std::vector<wl_callback*> frameCallbacks;
std::vector<wl_buffer*> heldBuffers;
std::map<const void*, wl_buffer*> attached;  // by surface, until its commit
int readEnd = -1;  // of a pipe no one writes: the socket with nothing to read

template <typename T> void Erase(std::vector<T>& list, const void* object)
{
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

StandInProxy* Make(const wl_interface* interface, uint32_t version)
{
    StandInProxy* p = new StandInProxy{interface, nullptr, nullptr, version};
    live.insert(p);
    return p;
}

void Destroy(StandInProxy* p)
{
    if (!live.erase(p)) return;
    Erase(frameCallbacks, p);
    // A later object may get the same address.
    for (auto it = lastArguments.lower_bound({p, 0}); it != lastArguments.end() && it->first.first == p;)
        it = lastArguments.erase(it);
    Erase(heldBuffers, p);
    attached.erase(p);
    for (auto& [surface, buffer] : attached)
        if (buffer == static_cast<const void*>(p)) buffer = nullptr;
    delete p;
}

}  // namespace

StandInProxy* StandInOf(const void* object)
{
    return live.count(object) ? static_cast<StandInProxy*>(const_cast<void*>(object)) : nullptr;
}

unsigned StandInRequests(const wl_interface* interface, uint32_t opcode)
{
    auto it = requests.find({interface, opcode});
    return it == requests.end() ? 0 : it->second;
}

std::vector<void*> StandInObjects(const wl_interface* interface)
{
    std::vector<void*> objects;
    for (const void* object : live)
        if (static_cast<const StandInProxy*>(object)->interface == interface) objects.push_back(const_cast<void*>(object));
    return objects;
}

std::vector<intptr_t> StandInLastArguments(const void* object, uint32_t opcode)
{
    auto it = lastArguments.find({object, opcode});
    return it == lastArguments.end() ? std::vector<intptr_t>{} : it->second;
}

std::vector<wl_callback*> StandInTakeFrameCallbacks() { return std::exchange(frameCallbacks, {}); }
std::vector<wl_buffer*> StandInTakeHeldBuffers() { return std::exchange(heldBuffers, {}); }

extern "C" {

wl_proxy* __wrap_wl_proxy_marshal_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
                                        uint32_t version, uint32_t flags, ...)
{
    StandInProxy* p = StandInOf(proxy);
    if (!p) abort();  // a request on an object that is gone
    ++requests[{p->interface, opcode}];
    // The arguments as the request's signature has them: numbers and
    // descriptors as int, objects, strings, arrays and new ids as pointers.
    std::vector<intptr_t>& arguments = lastArguments[{p, opcode}];
    arguments.clear();
    va_list args;
    va_start(args, flags);
    // The display's requests (sync, get_registry) take only a new id.
    const char* signature = p->interface ? p->interface->methods[opcode].signature : "n";
    for (const char* c = signature; *c; ++c) {
        if (strchr("iufh", *c))
            arguments.push_back(va_arg(args, int));
        else if (strchr("osan", *c))
            arguments.push_back(reinterpret_cast<intptr_t>(va_arg(args, void*)));
    }
    va_end(args);
    StandInProxy* made = interface ? Make(interface, version) : nullptr;
    if (p->interface == &wl_surface_interface) {
        if (opcode == WL_SURFACE_ATTACH) {
            attached[p] = reinterpret_cast<wl_buffer*>(arguments.at(0));
        } else if (opcode == WL_SURFACE_COMMIT && attached.count(p)) {
            wl_buffer* b = attached[p];
            attached.erase(p);
            if (b && std::find(heldBuffers.begin(), heldBuffers.end(), b) == heldBuffers.end()) heldBuffers.push_back(b);
        } else if (opcode == WL_SURFACE_FRAME) {
            frameCallbacks.push_back(reinterpret_cast<wl_callback*>(made));
        }
    }
    if (flags & WL_MARSHAL_FLAG_DESTROY) Destroy(p);
    return reinterpret_cast<wl_proxy*>(made);
}

int __wrap_wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data)
{
    StandInProxy* p = StandInOf(proxy);
    if (!p || p->listener) return -1;
    p->listener = implementation;
    p->data = data;
    return 0;
}

uint32_t __wrap_wl_proxy_get_version(wl_proxy* proxy)
{
    StandInProxy* p = StandInOf(proxy);
    return p ? p->version : 0;
}

void __wrap_wl_proxy_destroy(wl_proxy* proxy) { Destroy(StandInOf(proxy)); }

wl_display* __wrap_wl_display_connect(const char*)
{
    if (readEnd < 0) {
        int ends[2];
        if (pipe(ends) < 0) abort();
        readEnd = ends[0];
    }
    return reinterpret_cast<wl_display*>(Make(nullptr, 0));
}

// As libwayland does, every proxy goes with the display.
void __wrap_wl_display_disconnect(wl_display*)
{
    while (!live.empty()) Destroy(static_cast<StandInProxy*>(const_cast<void*>(*live.begin())));
}
int __wrap_wl_display_get_fd(wl_display*) { return readEnd; }

int __wrap_wl_display_roundtrip(wl_display*)
{
    if (StandInRoundtrip) StandInRoundtrip();
    return 0;
}

int __wrap_wl_display_flush(wl_display*) { return 0; }
int __wrap_wl_display_prepare_read(wl_display*) { return 0; }
int __wrap_wl_display_read_events(wl_display*) { return 0; }
void __wrap_wl_display_cancel_read(wl_display*) {}
int __wrap_wl_display_dispatch_pending(wl_display*) { return 0; }
int __wrap_wl_display_get_error(wl_display*) { return 0; }

uint32_t __wrap_wl_display_get_protocol_error(wl_display*, const wl_interface** interface, uint32_t* id)
{
    if (interface) *interface = nullptr;
    if (id) *id = 0;
    return 0;
}

}  // extern "C"
