/* A weston 10 module for the tests (--modules=ABSOLUTE_PATH): weston's
 * headless backend has no seat, so this one adds a seat with a pointer and a
 * keyboard and plays the lines of the FIFO named by WL_TEST_FIFO:
 *   move X Y | click X Y | down X Y | up X Y    output coordinates, left button
 *   keys CODE...                                press evdev keys in turn, release them backwards
 * Each line done, it writes "done N" (N lines so far) to weston's log.
 * The notify_* and seat functions are exported by libweston-10 but declared
 * only in its private headers, hence the prototypes, in weston 10's form. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libweston/libweston.h>

void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor, const char *name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

struct input {
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int fd;
    char line[256];
    size_t length;
    unsigned done;
};

static void button(struct input *in, int down)
{
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_button(&in->seat, &now, BTN_LEFT, down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    notify_pointer_frame(&in->seat);
}

static void play(struct input *in, const char *line)
{
    char op[16];
    double x, y;
    struct timespec now;
    weston_compositor_get_time(&now);
    if (!strncmp(line, "keys ", 5)) {
        uint32_t codes[8];
        int n = 0, used = 0;
        const char *at = line + 5;
        while (n < 8 && sscanf(at, "%u%n", &codes[n], &used) == 1) {
            at += used;
            ++n;
        }
        for (int i = 0; i < n; ++i)
            notify_key(&in->seat, &now, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
        for (int i = n - 1; i >= 0; --i)
            notify_key(&in->seat, &now, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(line, "%15s %lf %lf", op, &x, &y) == 3) {
        notify_motion_absolute(&in->seat, &now, x, y);
        notify_pointer_frame(&in->seat);
        if (!strcmp(op, "click") || !strcmp(op, "down")) button(in, 1);
        if (!strcmp(op, "click") || !strcmp(op, "up")) button(in, 0);
    } else {
        weston_log("weston_input: cannot read '%s'\n", line);
    }
    weston_log("weston_input: done %u\n", ++in->done);
}

static int on_readable(int fd, uint32_t mask, void *data)
{
    struct input *in = data;
    (void)mask;
    ssize_t n;
    while ((n = read(fd, in->line + in->length, sizeof in->line - 1 - in->length)) > 0) {
        in->length += (size_t)n;
        char *end;
        while ((end = memchr(in->line, '\n', in->length))) {
            *end = 0;
            play(in, in->line);
            size_t used = (size_t)(end + 1 - in->line);
            memmove(in->line, end + 1, in->length - used);
            in->length -= used;
        }
        if (in->length == sizeof in->line - 1) in->length = 0;
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *path = getenv("WL_TEST_FIFO");
    if (!path || (mkfifo(path, 0600) < 0 && errno != EEXIST)) {
        weston_log("weston_input: no FIFO (WL_TEST_FIFO)\n");
        return -1;
    }
    struct input *in = calloc(1, sizeof *in);
    in->compositor = compositor;
    /* Read and write: writers that come and go never end the file. */
    in->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (in->fd < 0) {
        free(in);
        return -1;
    }
    weston_seat_init(&in->seat, compositor, "test");
    weston_seat_init_pointer(&in->seat);
    weston_seat_init_keyboard(&in->seat, NULL);
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), in->fd, WL_EVENT_READABLE, on_readable, in);
    weston_log("weston_input: ready\n");
    return 0;
}
