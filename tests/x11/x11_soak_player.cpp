// The user of the X11 soak: plays the program through XTest (clicks on the
// wires and the bar's buttons, resizes, close boxes answered No) and after
// each step waits until the program is quiet again: no damage to its window
// for a moment and the process asleep. So it never runs ahead of the
// program, and every sample finds it in the state it was put in.
//
//   x11_soak_player PID COUNTS HOLD EVERY
//
// Every EVERY seconds it brings the window to its start size with no box
// open, lets the program write its counts (COUNTS, from
// BUSOLKA_COUNTS_FILE), and writes HOLD: that line and the X resources the
// program holds on the server. Then it waits until HOLD is removed (the
// sampler has read the program's memory) and plays on, until the program
// ends or the player is stopped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "x11_program_windows.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The window the program opens with, and the sizes the soak plays.
const int StartWidth = 424, StartHeight = 561;
const int Sizes[][2] = {{424, 561}, {800, 600}, {640, 480}, {300, 200}, {1024, 700}};
const int BarHeight = 30;
// How long without damage counts as quiet; the layer rewrites its counts at
// most every 200 ms, so a sample waits longer than that.
const milliseconds Quiet(30), CountsInterval(250), StepLimit(5000);

Display* display;
int damageEvent;
long pid;
Window mainWindow;
// What was played, for the log: clicks, resizes, Exit boxes answered.
long clicks, resizes, boxes;

bool ProgramRunning()
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    return stat >> skip >> skip >> state && state != "Z";
}

// Asleep: waiting for events, not working on the last ones.
bool ProgramAsleep()
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    return stat >> skip >> skip >> state && state == "S";
}

[[noreturn]] void Stop(const char* why)
{
    fprintf(stderr, "x11_soak_player: %s\n", why);
    exit(ProgramRunning() ? 1 : 0);
}

// Waits until the server has everything sent, then until the program has
// drawn nothing for a while and sleeps.
void WaitQuiet()
{
    XSync(display, False);
    auto limit = Clock::now() + StepLimit;
    auto lastDamage = Clock::now();
    while (Clock::now() < limit) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == damageEvent + XDamageNotify) lastDamage = Clock::now();
        }
        if (Clock::now() - lastDamage >= Quiet && ProgramAsleep()) return;
        std::this_thread::sleep_for(milliseconds(2));
    }
    if (!ProgramRunning()) Stop("the program ended");
    Stop("the program did not settle within 5 s");
}

void WaitWindows(size_t count)
{
    auto limit = Clock::now() + StepLimit;
    while (ViewableWindowsOf(display, pid).size() != count) {
        if (Clock::now() > limit) Stop(count == 1 ? "the Exit box did not go" : "no Exit box came");
        std::this_thread::sleep_for(milliseconds(2));
    }
}

void ClickAt(Window w, int x, int y)
{
    Window child;
    int rx, ry;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    WaitQuiet();
}

void Size(int* width, int* height)
{
    XWindowAttributes a = {};
    XGetWindowAttributes(display, mainWindow, &a);
    *width = a.width;
    *height = a.height;
}

void ResizeTo(int width, int height)
{
    XResizeWindow(display, mainWindow, width, height);
    auto limit = Clock::now() + StepLimit;
    for (int w = 0, h = 0; Size(&w, &h), w != width || h != height;) {
        if (Clock::now() > limit) Stop("the window kept its size");
        std::this_thread::sleep_for(milliseconds(2));
    }
    WaitQuiet();
}

// Asks to close, as a window manager's close button does, and clicks No:
// the box's two 75 x 23 buttons lie 6 apart, centred, 12 above its bottom.
void CloseAnsweredNo()
{
    SendDeleteWindow(display, mainWindow);
    XSync(display, False);
    WaitWindows(2);
    WaitQuiet();
    std::vector<Window> shown = ViewableWindowsOf(display, pid);
    Window box = shown[0] == mainWindow ? shown[1] : shown[0];
    XWindowAttributes a = {};
    XGetWindowAttributes(display, box, &a);
    ClickAt(box, (a.width - 156) / 2 + 81 + 37, a.height - 24);
    WaitWindows(1);
    ++boxes;
    WaitQuiet();
}

// One random step, as the headless soak plays them.
void Step(std::mt19937& random)
{
    int width, height;
    Size(&width, &height);
    int kind = static_cast<int>(random() % 20);
    if (kind < 12 || (kind >= 15 && kind < 18)) ++clicks;
    if (kind < 12) {
        int x = static_cast<int>(random() % width);
        ClickAt(mainWindow, x, BarHeight + static_cast<int>(random() % std::max(1, height - BarHeight)));
    } else if (kind < 15) {
        const int* size = Sizes[random() % 5];
        ResizeTo(size[0], size[1]);
        ++resizes;
    } else if (kind < 18) {
        int third = std::max(1, (width - 1) / 3);
        ClickAt(mainWindow, third * static_cast<int>(random() % 3) + third / 2, 15);
    } else {
        CloseAnsweredNo();
    }
}

std::string ReadLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// What the program's connection holds on the server, by resource type.
std::string XResources()
{
    int clients = 0;
    XResClient* list = nullptr;
    if (!XResQueryClients(display, &clients, &list)) return "no X-Resource";
    std::string line = "x-client none";
    for (int i = 0; i < clients; ++i) {
        if ((mainWindow & ~list[i].resource_mask) != list[i].resource_base) continue;
        int types = 0;
        XResType* counts = nullptr;
        std::map<std::string, unsigned> byName;
        if (XResQueryClientResources(display, list[i].resource_base, &types, &counts)) {
            for (int t = 0; t < types; ++t) {
                char* name = XGetAtomName(display, counts[t].resource_type);
                std::string key = name ? name : "?";
                if (name) XFree(name);
                for (char& ch : key) ch = ch == ' ' ? '_' : static_cast<char>(tolower(static_cast<unsigned char>(ch)));
                byName["x-" + key] = counts[t].count;
            }
            XFree(counts);
        }
        unsigned long bytes = 0;
        XResQueryClientPixmapBytes(display, list[i].resource_base, &bytes);
        line.clear();
        for (auto& [name, count] : byName) line += name + " " + std::to_string(count) + " ";
        line += "x-pixmap-bytes " + std::to_string(bytes);
    }
    XFree(list);
    return line;
}

// The fixed state of every sample: start size, no box, pointer off the
// window, everything drawn and the counts written.
void Sample(const char* countsPath, const char* holdPath)
{
    if (ViewableWindowsOf(display, pid).size() != 1) Stop("a box is open at a sample");
    XTestFakeMotionEvent(display, -1, DisplayWidth(display, 0) - 1, DisplayHeight(display, 0) - 1, CurrentTime);
    ResizeTo(StartWidth, StartHeight);
    std::this_thread::sleep_for(CountsInterval);
    // An exposure wakes the program's loop, which writes counts that changed.
    XClearArea(display, mainWindow, 0, 0, 1, 1, True);
    WaitQuiet();
    std::string line = ReadLine(countsPath);
    if (line.empty()) Stop("the program wrote no counts");
    std::string temporary = std::string(holdPath) + ".new";
    {
        std::ofstream hold(temporary);
        hold << line << " " << XResources() << "\n";
    }
    rename(temporary.c_str(), holdPath);
    printf("played %ld clicks, %ld resizes, %ld Exit boxes\n", clicks, resizes, boxes);
    fflush(stdout);
    while (access(holdPath, F_OK) == 0) {
        if (!ProgramRunning()) Stop("the program ended");
        std::this_thread::sleep_for(milliseconds(10));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: x11_soak_player PID COUNTS HOLD EVERY\n");
        return 2;
    }
    pid = atol(argv[1]);
    const char* countsPath = argv[2];
    const char* holdPath = argv[3];
    const auto every = std::chrono::duration<double>(atof(argv[4]));
    display = XOpenDisplay(nullptr);
    if (!display) Stop("cannot open the display");
    int error, major, minor;
    if (!XDamageQueryExtension(display, &damageEvent, &error) ||
        !XTestQueryExtension(display, &error, &error, &major, &minor))
        Stop("the server has no DAMAGE or no XTEST");
    // Windows come and go while they are looked at (the Exit box).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    auto limit = Clock::now() + StepLimit;
    for (std::vector<Window> shown;
         shown = ViewableWindowsOf(display, pid), shown.size() != 1 || !(mainWindow = shown[0]);) {
        if (Clock::now() > limit) Stop("no window of the program appeared");
        std::this_thread::sleep_for(milliseconds(10));
    }
    XDamageCreate(display, mainWindow, XDamageReportRawRectangles);
    std::mt19937 random(20261218);
    for (auto next = Clock::now();;) {
        if (Clock::now() >= next) {
            Sample(countsPath, holdPath);
            next = Clock::now() + std::chrono::duration_cast<Clock::duration>(every);
        }
        Step(random);
    }
}
