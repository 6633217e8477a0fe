// The one interface between the USER layer and a display: a table of slots
// that each backend fills in its Connect function. Backends only show the
// layer's pixels and report input; they never draw, so every backend shows
// the same picture.
#pragma once
#include <windows.h>

#include <cstdint>

struct Window;  // a top-level window of the USER layer

// A backend's record of a top-level window. Each backend derives its own
// type from it, so that two backends in one program never share a type.
struct BackendWindow {};

struct BackendWindowSpec {
    const char* titleUtf8;
    int x, y;            // client origin on the screen; ignored if !positioned
    bool positioned;     // false: let the display choose (CW_USEDEFAULT)
    int width, height;   // client size
    bool dialog;         // a transient, modal dialog of `owner`
    BackendWindow* owner;
};

struct Framebuffer {
    uint32_t* pixels;  // 0x00RRGGBB, top-down
    int width, height;
    int stride;        // in pixels
};

struct Backend {
    const char* name;

    // Opens the display. On failure prints why to stderr and returns false.
    bool (*Connect)(void);
    // Closes the display; windows may still exist.
    void (*Disconnect)(void);
    // Size of the screen that maximized windows fill.
    void (*ScreenSize)(int* width, int* height);

    BackendWindow* (*CreateWindow)(Window* window, const BackendWindowSpec& spec);
    void (*DestroyWindow)(BackendWindow* bw);
    void (*SetTitle)(BackendWindow* bw, const char* titleUtf8);
    // Maps or unmaps; `maximized` asks the display to fill the screen.
    void (*Show)(BackendWindow* bw, bool visible, bool maximized);
    // The layer moved or sized the window itself (not in answer to an event).
    void (*SetClientRect)(BackendWindow* bw, int x, int y, int width, int height);

    // Pixels for a client area of width × height; the backend owns the memory
    // (shared memory where the display offers it). Contents are undefined.
    bool (*CreateFramebuffer)(BackendWindow* bw, int width, int height, Framebuffer* fb);
    // Shows the given rectangles of the framebuffer on the display.
    void (*PresentFramebuffer)(BackendWindow* bw, const RECT* rects, int count);
    void (*DestroyFramebuffer)(BackendWindow* bw);

    // Delivers pending input to the layer (through user/user_events.h)
    // without blocking.
    void (*PollEvents)(void);
    // Blocks until some input has been delivered. The headless backend runs
    // its next script command here.
    void (*WaitEvents)(void);

    // Presenting copies pixels to the display, so USER sends only the rows
    // that differ from what it presented last.
    bool presentOnlyChanges;
};

// The backend chosen at start-up; set by the entry point.
extern const Backend* ActiveBackend;

// Every backend compiled into this build, the default (x11) first.
const Backend* const* AllBackends();
