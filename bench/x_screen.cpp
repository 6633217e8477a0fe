/*
 * Polls the X server for a process's window, presses button 1 at a point in it, and copies the
 * root window's pixels into shared memory. The Mouse constructor chooses once between XTest and
 * XSendEvent. MoveTo comes before Button, since it places the pointer for the former and stores
 * the target for the latter. Open creates the segment that each successful Read overwrites, and
 * Close releases it while the display is still open.
 */
#include "bench/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "bench/harness.h"

namespace {

long PidOf(Display* display, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    // Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the cast
    // below. A missing or differently typed property leaves -1.
    if (XGetWindowProperty(display, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// Looks at direct children of the root only. On equal areas the first one listed stays, as the
// comparison is strict.
Window LargestWindowOfPid(Display* display, pid_t pid)
{
    Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    long largest = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if (PidOf(display, children[i]) != pid) continue;
        long area = static_cast<long>(a.width) * a.height;
        if (area > largest) {
            largest = area;
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

Window FindWindowOfPid(Display* display, pid_t pid, int64_t timeoutNs)
{
    int64_t deadline = NowNs() + timeoutNs;
    for (;;) {
        Window w = LargestWindowOfPid(display, pid);
        // Tested after the search, so even a zero timeout gets one look.
        if (w || NowNs() >= deadline) return w;
        SleepNs(2000000);
    }
}

Mouse::Mouse(Display* display) : display_(display)
{
    int event, error, major, minor;
    if (!XQueryExtension(display, "XTEST", &major, &event, &error)) return;
    // Loaded at run time: the library is there wherever X is, its headers
    // are often not.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst) return;
    typedef Bool (*QueryFn)(Display*, int*, int*, int*, int*);
    QueryFn query = reinterpret_cast<QueryFn>(dlsym(xtst, "XTestQueryExtension"));
    fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(xtst, "XTestFakeButtonEvent"));
    fakeMotion_ = reinterpret_cast<decltype(fakeMotion_)>(dlsym(xtst, "XTestFakeMotionEvent"));
    // Both pointers are kept or neither, so Button and how() need test only one.
    if (!query || !fakeButton_ || !fakeMotion_ || !query(display, &event, &error, &major, &minor)) {
        fakeButton_ = nullptr;
        fakeMotion_ = nullptr;
    }
}

void Mouse::MoveTo(Window window, int x, int y)
{
    // Stored before the XTest check because the XSendEvent path in Button reads them.
    window_ = window;
    x_ = x;
    y_ = y;
    if (!fakeMotion_) return;
    Window child;
    int rootX, rootY;
    // XTest takes root coordinates: point (10, 20) in a window at (100, 50) becomes (110, 70).
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    fakeMotion_(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
}

void Mouse::Button(bool down)
{
    if (fakeButton_) {
        fakeButton_(display_, Button1, down ? True : False, CurrentTime);
        XFlush(display_);
        return;
    }
    XEvent e = {};
    e.xbutton.type = down ? ButtonPress : ButtonRelease;
    e.xbutton.display = display_;
    e.xbutton.window = window_;
    e.xbutton.root = DefaultRootWindow(display_);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = x_;
    e.xbutton.y = y_;
    // The state field holds the buttons as they were just before the event, so only the release
    // shows button 1 down.
    e.xbutton.state = down ? 0 : Button1Mask;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(display_, window_, False, down ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(display_);
}

// Also cleans up after an Open that failed partway; a second call returns at once.
void ScreenReader::Close()
{
    if (!image_) return;
    if (attached_) XShmDetach(display_, &shm_);
    if (shm_.shmaddr) shmdt(shm_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    attached_ = false;
    shm_ = {};
}

bool ScreenReader::Open(Display* display)
{
    display_ = display;
    int screen = DefaultScreen(display);
    width_ = DisplayWidth(display, screen);
    height_ = DisplayHeight(display, screen);
    if (!XShmQueryExtension(display)) return false;
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                             &shm_, width_, height_);
    // Read hands out pixels as uint32_t, so other depths of storage are refused.
    if (!image_ || image_->bits_per_pixel != 32) return false;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return false;
    void* memory = shmat(shm_.shmid, nullptr, 0);
    // shmat reports failure as -1, not null.
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        return false;
    }
    shm_.shmaddr = image_->data = static_cast<char*>(memory);
    shm_.readOnly = False;
    attached_ = XShmAttach(display, &shm_);
    // XShmAttach only queues a request; the server must have processed it before the id is
    // removed.
    XSync(display, False);
    // Marked for removal once the server holds it, it goes with the last detach.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    return attached_;
}

// The pointer stays valid until Close, but the next Read changes the pixels behind it.
const uint32_t* ScreenReader::Read()
{
    if (!attached_ || !XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes)) return nullptr;
    return reinterpret_cast<const uint32_t*>(image_->data);
}
