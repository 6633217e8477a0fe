// The user of the X fault tests, through the X server: plans a burst of
// clicks on the start window, finds the program's window, sends the whole
// burst at once, waits for the window to show a reference picture, and
// closes the window and answers No over and over.
//
//   x11_player plan COUNT BURST.txt SETS.txt   the burst, and the clicks that alone set the same counts
//   x11_player find PID                        prints the program's window and its size once it is viewable
//   x11_player send WINDOW BURST.txt           press and release at each "X Y" of the file
//   x11_player expect WINDOW REF.png OUT.png SECONDS
//                                              waits until the drawing area equals REF's; OUT gets the last grab
//   x11_player close-no WINDOW PID COUNT       asks to close (twice at once) and answers the one Exit box
//                                              with n, COUNT times
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"
#include "x11_program_windows.h"

namespace {

// The start window's client area, 424x561: beads 27 wide from x 10, rows
// 46 high, wire r at y 86 + 46 r; the bar's buttons are 141 wide.
const int ClientWidth = 424;
const int BeadWidth = 27, RowHeight = 46, X0 = 10, Y0 = 86, BarButton = 141, BarHeight = 30;
const int Wires = 9, Boundaries = 15, Gap = 5;

struct Click {
    int x, y;
};

// A small generator of our own, so that the plan is the same everywhere.
struct Random {
    uint64_t state = 0x2545F4914F6CDD1Dull;
    int Less(int n)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<uint64_t>(n));
    }
    int Between(int low, int high) { return low + Less(high - low + 1); }
};

// Anywhere near bead boundary c of wire r, so that it is the nearest one,
// and inside the client area.
Click OnWire(Random& random, int r, int c)
{
    int x = X0 + c * BeadWidth + random.Between(-12, 12);
    return Click{std::min(std::max(x, 0), ClientWidth - 1), Y0 + r * RowHeight + random.Between(-20, 20)};
}

// The burst runs in nine stretches. In stretch k the wires from k on take
// clicks anywhere, and at its end wire k is set to its final count: a click
// on boundary 0 (which always clears it) and one on boundary 5 + v. Wires
// before k take only clicks in their gap, which leave them alone. So the
// last counts come from clicks spread over the whole burst, and the same
// counts follow from the set clicks alone.
void Plan(int count, std::vector<Click>& burst, std::vector<Click>& sets)
{
    Random random;
    int final[Wires + 1] = {};
    for (int r = 1; r <= Wires; ++r) final[r] = random.Between(1, 10);
    const int stretch = count / Wires;
    for (int k = 1; k <= Wires; ++k) {
        const int end = k == Wires ? count - 1 : k * stretch;  // the last click is one more gap click
        while (static_cast<int>(burst.size()) < end - 2) {
            int kind = random.Less(10);
            if (kind == 0) {
                // A page, which the next click on the drawing area takes away.
                burst.push_back(Click{random.Between(1, 2) * BarButton + random.Between(5, BarButton - 5),
                                      random.Between(2, BarHeight - 3)});
            } else if (kind == 1) {
                // Above the top wire: no bead moves.
                burst.push_back(Click{random.Between(0, ClientWidth - 1), random.Between(BarHeight + 1, 60)});
            } else if (kind <= 5 && k > 1) {
                int r = random.Between(1, k - 1);
                burst.push_back(OnWire(random, r, final[r] + random.Between(1, Gap - 1)));
            } else {
                burst.push_back(OnWire(random, random.Between(k, Wires), random.Between(0, Boundaries)));
            }
        }
        for (const Click& c : {OnWire(random, k, 0), OnWire(random, k, Gap + final[k])}) {
            burst.push_back(c);
            sets.push_back(c);
        }
    }
    burst.push_back(OnWire(random, 1, final[1] + 1));
    sets.push_back(burst.back());
}

bool WriteClicks(const char* path, const std::vector<Click>& clicks)
{
    FILE* f = fopen(path, "w");
    if (!f) return false;
    for (const Click& c : clicks) fprintf(f, "%d %d\n", c.x, c.y);
    return fclose(f) == 0;
}

// Waits until the process shows `count` (at least one) windows; the last
// one, or 0.
Window WaitForWindows(Display* d, long pid, size_t count)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        std::vector<Window> shown = ViewableWindowsOf(d, pid);
        if (shown.size() == count) return shown.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

int Find(Display* d, long pid)
{
    Window w = WaitForWindows(d, pid, 1);
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(d, w, &a)) {
        fprintf(stderr, "x11_player: no viewable window of process %ld\n", pid);
        return 1;
    }
    printf("0x%lx %d %d\n", w, a.width, a.height);
    return 0;
}

void SendButton(Display* d, Window w, int x, int y, bool press)
{
    XEvent e = {};
    XButtonEvent& b = e.xbutton;
    b.type = press ? ButtonPress : ButtonRelease;
    b.window = w;
    b.root = DefaultRootWindow(d);
    b.time = CurrentTime;
    b.x = x;
    b.y = y;
    b.state = press ? 0 : Button1Mask;
    b.button = Button1;
    b.same_screen = True;
    XSendEvent(d, w, False, press ? ButtonPressMask : ButtonReleaseMask, &e);
}

void SendMotion(Display* d, Window w, int x, int y)
{
    XEvent e = {};
    XMotionEvent& m = e.xmotion;
    m.type = MotionNotify;
    m.window = w;
    m.root = DefaultRootWindow(d);
    m.time = CurrentTime;
    m.x = x;
    m.y = y;
    m.same_screen = True;
    XSendEvent(d, w, False, PointerMotionMask, &e);
}

// All of it goes out as one stream: nothing waits for the program between clicks.
int Send(Display* d, Window w, const char* path)
{
    std::ifstream in(path);
    std::vector<Click> clicks;
    for (Click c; in >> c.x >> c.y;) clicks.push_back(c);
    auto start = std::chrono::steady_clock::now();
    for (const Click& c : clicks) {
        SendMotion(d, w, c.x, c.y);
        SendButton(d, w, c.x, c.y, true);
        SendButton(d, w, c.x, c.y, false);
    }
    XSync(d, False);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    printf("sent %zu clicks in %lld ms\n", clicks.size(), static_cast<long long>(ms));
    return clicks.empty() ? 1 : 0;
}

void SendKey(Display* d, Window w, KeySym sym, bool press)
{
    XEvent e = {};
    XKeyEvent& k = e.xkey;
    k.type = press ? KeyPress : KeyRelease;
    k.window = w;
    k.root = DefaultRootWindow(d);
    k.time = CurrentTime;
    k.keycode = XKeysymToKeycode(d, sym);
    k.same_screen = True;
    XSendEvent(d, w, False, press ? KeyPressMask : KeyReleaseMask, &e);
}

// Each round asks twice at once, as a double click on a window manager's
// close button does, and waits for one Exit box to appear and to go again.
int CloseNo(Display* d, Window main, long pid, int count)
{
    for (int i = 0; i < count; ++i) {
        SendDeleteWindow(d, main);
        SendDeleteWindow(d, main);
        XFlush(d);
        Window box = WaitForWindows(d, pid, 2);
        if (!box) {
            fprintf(stderr, "x11_player: round %d: not one Exit box: %zu windows\n", i + 1,
                    ViewableWindowsOf(d, pid).size());
            return 1;
        }
        SendKey(d, box, XK_n, true);
        SendKey(d, box, XK_n, false);
        XFlush(d);
        if (!WaitForWindows(d, pid, 1)) {
            fprintf(stderr, "x11_player: round %d: n did not close the Exit box\n", i + 1);
            return 1;
        }
    }
    return 0;
}

bool Grab(Display* d, Window w, std::vector<uint32_t>& pixels, int& width, int& height)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    width = a.width;
    height = a.height;
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// The drawing area: everything below the button bar.
bool SameDrawingArea(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    return a.size() == b.size() && std::equal(a.begin() + static_cast<ptrdiff_t>(BarHeight) * width, a.end(),
                                              b.begin() + static_cast<ptrdiff_t>(BarHeight) * width);
}

int Expect(Display* d, Window w, const char* reference, const char* out, double seconds)
{
    std::vector<uint32_t> want, got;
    int ww = 0, wh = 0, gw = 0, gh = 0;
    if (!ReadPng(reference, want, ww, wh)) {
        fprintf(stderr, "x11_player: cannot read %s\n", reference);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::duration<double>(seconds);
    bool same = false;
    do {
        if (!Grab(d, w, got, gw, gh)) {
            fprintf(stderr, "x11_player: window 0x%lx cannot be read\n", w);
            return 2;
        }
        same = gw == ww && gh == wh && SameDrawingArea(got, want, gw);
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (!same && std::chrono::steady_clock::now() < deadline);
    WritePng(out, got.data(), gw, gh, gw);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!same) {
        fprintf(stderr, "x11_player: after %lld ms the %dx%d window does not show %s (%dx%d); see %s\n",
                static_cast<long long>(ms), gw, gh, reference, ww, wh, out);
        return 1;
    }
    printf("the window showed %s after %lld ms\n", reference, static_cast<long long>(ms));
    return 0;
}

int Usage()
{
    fprintf(stderr, "usage: x11_player plan COUNT BURST.txt SETS.txt | find PID | send WINDOW BURST.txt |\n"
                    "       expect WINDOW REF.png OUT.png SECONDS | close-no WINDOW PID COUNT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    std::string command = argv[1];
    if (command == "plan") {
        if (argc != 5) return Usage();
        std::vector<Click> burst, sets;
        Plan(atoi(argv[2]), burst, sets);
        return WriteClicks(argv[3], burst) && WriteClicks(argv[4], sets) ? 0 : 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "x11_player: cannot open the display\n");
        return 2;
    }
    // Windows come and go while they are looked at; a request on one that
    // went is answered with an error, which is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int status = 2;
    if (command == "find" && argc == 3)
        status = Find(d, atol(argv[2]));
    else if (command == "send" && argc == 4)
        status = Send(d, static_cast<Window>(strtoul(argv[2], nullptr, 0)), argv[3]);
    else if (command == "expect" && argc == 6)
        status = Expect(d, static_cast<Window>(strtoul(argv[2], nullptr, 0)), argv[3], argv[4], atof(argv[5]));
    else if (command == "close-no" && argc == 5)
        status = CloseNo(d, static_cast<Window>(strtoul(argv[2], nullptr, 0)), atol(argv[3]), atoi(argv[4]));
    else
        status = Usage();
    XCloseDisplay(d);
    return status;
}
