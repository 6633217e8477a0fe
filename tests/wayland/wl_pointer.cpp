// A virtual pointer on a wlroots compositor (zwlr_virtual_pointer_v1), for
// the tests. Reads one command a line and answers "ok" once the compositor
// has handled it:
//   move|click|down|up X Y W H     at X,Y of the outputs' layout, which is
//                                  W x H (logical pixels); the left button
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* manager;
wl_seat* seat;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {.global = OnGlobal, .global_remove = OnGlobalRemove};

uint32_t Milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        fprintf(stderr, "wl_pointer: cannot connect to the compositor\n");
        return 2;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "wl_pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return 2;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char op[16];
        unsigned x, y, width, height;
        if (sscanf(line, "%15s %u %u %u %u", op, &x, &y, &width, &height) != 5) {
            fprintf(stderr, "wl_pointer: cannot read '%s'\n", line);
            return 2;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer, Milliseconds(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        bool click = strcmp(op, "click") == 0;
        // A release on its own frame, as a real mouse sends it.
        for (int down = 1; down >= 0; --down) {
            if (!click && strcmp(op, down ? "down" : "up") != 0) continue;
            zwlr_virtual_pointer_v1_button(pointer, Milliseconds(), BTN_LEFT,
                                           down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        if (wl_display_roundtrip(display) < 0) return 1;
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
