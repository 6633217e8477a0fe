// The X side of the latency and start-up benchmarks: finding the program's
// window, pressing the mouse button as a user does, and reading the screen.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

// The largest viewable top-level window with _NET_WM_PID `pid`; 0 if none
// appears before the timeout.
Window FindWindowOfPid(Display* display, pid_t pid, int64_t timeoutNs);

// The left button through the server's input path (XTest), as a real press;
// where the server has no XTest or libXtst is missing, an event sent to the
// window (XSendEvent).
class Mouse {
public:
    explicit Mouse(Display* display);
    // The pointer goes to the window's point (x, y) first.
    void MoveTo(Window window, int x, int y);
    void Button(bool down);
    const char* how() const { return fakeButton_ ? "xtest" : "sendevent"; }

private:
    Display* display_;
    Window window_ = 0;
    int x_ = 0, y_ = 0;
    int (*fakeButton_)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeMotion_)(Display*, int, int, int, unsigned long) = nullptr;
};

// The whole root window, read through shared memory.
class ScreenReader {
public:
    ~ScreenReader() { Close(); }
    bool Open(Display* display);
    // Before the display closes.
    void Close();
    const uint32_t* Read();  // nullptr if the server refused
    size_t bytes() const { return image_ ? static_cast<size_t>(image_->bytes_per_line) * height_ : 0; }

private:
    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_ = {};
    bool attached_ = false;
    int width_ = 0, height_ = 0;
};
