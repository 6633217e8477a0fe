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

#include "virtual_pointer.h"

namespace {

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
    zwlr_virtual_pointer_v1* pointer = CreateVirtualPointer(display);
    if (!pointer) return 2;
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
