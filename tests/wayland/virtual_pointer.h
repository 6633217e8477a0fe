// A virtual pointer on the compositor's first seat (zwlr_virtual_pointer_v1,
// wlroots compositors), for the test helper and the benchmark.
#pragma once
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

// Null, with the reason on stderr, where the compositor offers none.
inline zwlr_virtual_pointer_v1* CreateVirtualPointer(wl_display* display)
{
    struct Globals {
        zwlr_virtual_pointer_manager_v1* manager;
        wl_seat* seat;
    } globals = {};
    static const wl_registry_listener listener = {
        .global =
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                Globals* g = static_cast<Globals*>(data);
                if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                    g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
                else if (strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
                    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        fprintf(stderr, "the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return nullptr;
    }
    // A device of the seat from now on: clients bind it before the first event.
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    return pointer;
}
