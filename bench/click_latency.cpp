// Click to screen: the program on an Xvfb of its own, its window filling the
// screen; each click presses on a wire so that beads move, and the time runs
// from just before the press to the moment the program's present has reached
// the X server (its BUSOLKA_PRESENT_LOG line, written after XSync). After each
// click the whole window is exposed, so that the program presents all of it:
// the full upload that a click's present is measured against, in the same
// run, interleaved.
//
// With --scale N the program runs at that display scale (BUSOLKA_SCALE):
// it lays out a client area N times smaller, which the display enlarges.
//
//   click_latency --program P [--clicks N] [--screen WxH] [--scale N] [--xvfb ARG]... [--keep DIR]
//
// Prints two JSON objects a line. Record "click": the clicks, how they were
// made, whether the program presented through MIT-SHM, the median, 99th
// percentile and slowest time, the median of the present's own time (from
// the backend's start of it to XSync) for a click and for a full upload, and
// what a present sent. Record "memory": the program's peak resident set
// after the clicks.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/x_screen.h"

namespace {

const int64_t Second = 1000000000LL;

struct Options {
    std::string program;
    int clicks = 500;
    int width = 1920, height = 1080;
    int scale = 1;
    std::vector<std::string> xvfb;
    std::string keep;
};

// Where the program's wires and bead places lie for a client area, as
// RedrawAbacus lays them out.
struct Wires {
    int x0, beadWidth, rowHeight, y0;

    Wires(int width, int height)
    {
        x0 = 10;
        beadWidth = (width - 1 - x0 - 1) / 15;
        rowHeight = (height - 1 - 40 - 10) / 11;
        y0 = rowHeight + 40;
    }
    int X(int place) const { return x0 + place * beadWidth; }
    int Y(int wire) const { return y0 + wire * rowHeight; }
};

struct Run {
    std::vector<double> latencyUs, rects, pixels;
    std::vector<double> presentUs, uploadUs, uploadEndUs, uploadPixels;
    bool shm = true;
    int stray = 0;  // presents that no press caused
};

int Fail(const std::string& why)
{
    fprintf(stderr, "click_latency: %s\n", why.c_str());
    return 1;
}

// Waits until the program has presented at the size and then stays quiet.
bool WaitSettled(PresentLog& log, int width, int height)
{
    Present p;
    int64_t deadline = NowNs() + 10 * Second;
    bool sized = false;
    while (!sized) {
        if (!log.Next(p, deadline - NowNs())) return false;
        sized = p.width == width && p.height == height;
    }
    while (log.Next(p, Second / 5)) {
    }
    return true;
}

// Click k presses on wire k % 9 + 1: at the boundary after two beads when
// the wire holds seven on the left, else at the boundary that leaves seven
// there (five places of gap further right), so every press moves beads.
bool Click(Display* display, Mouse& mouse, Window window, const Wires& wires, int scale, PresentLog& log, int k,
           std::vector<int>& held, Run& run)
{
    int wire = k % 9 + 1;
    int place = held[wire] == 7 ? 2 : 12;
    mouse.MoveTo(window, wires.X(place) * scale, wires.Y(wire) * scale);
    XSync(display, False);
    SleepNs(Second / 1000);
    run.stray += static_cast<int>(log.Drain().size());

    int64_t start = NowNs();
    mouse.Button(true);
    Present p;
    if (!log.Next(p, 2 * Second)) return false;
    held[wire] = place == 12 ? 7 : 2;
    run.latencyUs.push_back((p.ns - start) / 1000.0);
    run.rects.push_back(p.rects);
    run.pixels.push_back(static_cast<double>(p.pixels));
    run.presentUs.push_back((p.ns - p.began) / 1000.0);
    run.shm = run.shm && p.shm;

    mouse.Button(false);
    XSync(display, False);
    SleepNs(2 * Second / 1000);
    run.stray += static_cast<int>(log.Drain().size());
    return true;
}

// The whole window exposed: the program presents every pixel again.
bool Upload(Display* display, Window window, PresentLog& log, Run& run)
{
    int64_t start = NowNs();
    XClearArea(display, window, 0, 0, 0, 0, True);
    XFlush(display);
    Present p;
    if (!log.Next(p, 2 * Second)) return false;
    run.uploadUs.push_back((p.ns - p.began) / 1000.0);
    run.uploadEndUs.push_back((p.ns - start) / 1000.0);
    run.uploadPixels.push_back(static_cast<double>(p.pixels));
    SleepNs(2 * Second / 1000);
    run.stray += static_cast<int>(log.Drain().size());
    return true;
}

// The program runs and `window` is its main window.
int ClickOn(const Options& o, Display* display, Window window, PresentLog& log, pid_t pid)
{
    // With no window manager the window fills the screen when told to.
    XMoveResizeWindow(display, window, 0, 0, o.width, o.height);
    XSync(display, False);
    if (!WaitSettled(log, o.width, o.height))
        return Fail("the program never presented at " + std::to_string(o.width) + "x" + std::to_string(o.height));
    Mouse mouse(display);
    Wires wires(o.width / o.scale, o.height / o.scale);
    std::vector<int> held(10, 0);
    Run run;
    for (int k = 0; k < o.clicks; ++k) {
        if (!Click(display, mouse, window, wires, o.scale, log, k, held, run))
            return Fail("click " + std::to_string(k + 1) + " brought no present within 2 s");
        if (!Upload(display, window, log, run))
            return Fail("expose " + std::to_string(k + 1) + " brought no present within 2 s");
    }
    printf("{\"record\": \"click\", \"backend\": \"x11\", \"screen\": \"%dx%d\", \"scale\": %d, \"clicks\": %d, "
           "\"input\": \"%s\", \"shm\": %s, \"median_us\": %.0f, \"p99_us\": %.0f, \"max_us\": %.0f, \"min_us\": %.0f, "
           "\"present_median_us\": %.0f, \"upload_median_us\": %.0f, \"upload_end_median_us\": %.0f, "
           "\"rects_median\": %.0f, \"pixels_median\": %.0f, \"upload_pixels\": %.0f, \"stray\": %d}\n",
           o.width, o.height, o.scale, o.clicks, mouse.how(), run.shm ? "true" : "false", Median(run.latencyUs),
           Percentile(run.latencyUs, 99), Percentile(run.latencyUs, 100), Percentile(run.latencyUs, 0),
           Median(run.presentUs), Median(run.uploadUs), Median(run.uploadEndUs), Median(run.rects), Median(run.pixels),
           Median(run.uploadPixels), run.stray);
    printf("{\"record\": \"memory\", \"backend\": \"x11\", \"clicks\": %d, \"client\": \"%dx%d\", \"peak_rss_kb\": %ld}\n",
           o.clicks, o.width, o.height, PeakResidentKb(pid));
    return 0;
}

int Measure(const Options& o, const XServer& server, const std::string& dir)
{
    PresentLog log;
    if (!log.Open(dir + "/present.log")) return Fail("cannot make " + dir + "/present.log");
    Launch launch;
    launch.argv = {o.program};
    launch.set = {"DISPLAY=" + server.display, "BUSOLKA_PRESENT_LOG=" + log.path(),
                  "BUSOLKA_SCALE=" + std::to_string(o.scale)};
    launch.unset = {"BUSOLKA_BACKEND", "BUSOLKA_SCRIPT", "WAYLAND_DISPLAY"};
    launch.output = dir + "/program.log";
    pid_t pid = Spawn(launch);
    if (pid < 0) return Fail("cannot start " + o.program);
    Display* display = XOpenDisplay(server.display.c_str());
    Window window = display ? FindWindowOfPid(display, pid, 10 * Second) : 0;
    int rc = window ? ClickOn(o, display, window, log, pid) : Fail("no window of the program appeared");
    if (display) XCloseDisplay(display);
    Kill(pid);
    return rc;
}

int Usage()
{
    fprintf(stderr, "usage: click_latency --program P [--clicks N] [--screen WxH] [--scale N] [--xvfb ARG]... [--keep DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--program" && more)
            o.program = argv[++i];
        else if (a == "--clicks" && more)
            o.clicks = atoi(argv[++i]);
        else if (a == "--scale" && more) {
            o.scale = atoi(argv[++i]);
            if (o.scale < 1) return Usage();
        } else if (a == "--screen" && more) {
            if (sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return Usage();
        } else if (a == "--xvfb" && more)
            o.xvfb.push_back(argv[++i]);
        else if (a == "--keep" && more)
            o.keep = argv[++i];
        else
            return Usage();
    }
    if (o.program.empty() || o.clicks < 1 || o.width < 100 || o.height < 100) return Usage();

    std::string dir = o.keep;
    char made[] = "/tmp/click_latency.XXXXXX";
    if (dir.empty()) {
        if (!mkdtemp(made)) return Fail("no temporary directory");
        dir = made;
    } else if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        return Fail("cannot make " + dir);
    }
    XServer server;
    std::string error;
    if (!StartXvfb(std::to_string(o.width) + "x" + std::to_string(o.height), o.xvfb, server, error)) return Fail(error);
    int rc = Measure(o, server, dir);
    StopXvfb(server);
    if (rc != 0) {
        fprintf(stderr, "click_latency: the program's output and presents are in %s\n", dir.c_str());
    } else if (o.keep.empty()) {
        unlink((dir + "/present.log").c_str());
        unlink((dir + "/program.log").c_str());
        rmdir(dir.c_str());
    }
    return rc;
}
