// Start and click latency on a running wlroots compositor (sway headless,
// started by bench/wayland_bench.sh): the program's main window fills the
// output; times run from just before the program starts, or before a click
// is sent through a virtual pointer, to the program's commit of its next
// frame (its BUSOLKA_PRESENT_LOG line, written once the commit is sent).
//
//   wayland_latency --program P --width W --height H [--clicks N] [--runs N] --log DIR
//
// Prints two lines: start to first frame (median of the runs, and the
// slowest) and click to frame committed (median, 99th percentile, slowest).
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "tests/wayland/virtual_pointer.h"

namespace {

struct Options {
    std::string program, log;
    int width = 0, height = 0, clicks = 200, runs = 10;
};

int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// The times of the present lines in the log so far.
std::vector<int64_t> Presents(const std::string& path)
{
    std::vector<int64_t> times;
    std::ifstream in(path);
    std::string word;
    long long t;
    while (in >> word) {
        if (word == "present" && in >> t) times.push_back(t);
        in.ignore(1 << 20, '\n');
    }
    return times;
}

// Waits up to `timeoutMs` for more than `count` presents; returns the
// time of present number `count`, or -1.
int64_t WaitPresent(const std::string& path, size_t count, int timeoutMs)
{
    int64_t deadline = NowNs() + timeoutMs * 1000000LL;
    while (NowNs() < deadline) {
        std::vector<int64_t> times = Presents(path);
        if (times.size() > count) return times[count];
        usleep(200);
    }
    return -1;
}

pid_t Start(const Options& o, const std::string& log)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    unsetenv("BUSOLKA_BACKEND");
    unsetenv("DISPLAY");
    setenv("BUSOLKA_PRESENT_LOG", log.c_str(), 1);
    execl(o.program.c_str(), o.program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double Ms(int64_t ns) { return ns / 1e6; }

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Waits until no present has come for `quietMs`.
size_t Settle(const std::string& path, int quietMs)
{
    size_t count = Presents(path).size();
    for (int64_t since = NowNs(); NowNs() - since < quietMs * 1000000LL;) {
        usleep(1000);
        size_t now = Presents(path).size();
        if (now != count) count = now, since = NowNs();
    }
    return count;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--program") o.program = v;
        else if (a == "--log") o.log = v;
        else if (a == "--width") o.width = atoi(v.c_str());
        else if (a == "--height") o.height = atoi(v.c_str());
        else if (a == "--clicks") o.clicks = atoi(v.c_str());
        else if (a == "--runs") o.runs = atoi(v.c_str());
        else return false;
    }
    return !o.program.empty() && !o.log.empty() && o.width > 0 && o.height > 0 && o.clicks > 0 && o.runs > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        fprintf(stderr, "usage: wayland_latency --program P --width W --height H [--clicks N] [--runs N] --log DIR\n");
        return 2;
    }
    std::vector<double> starts;
    for (int run = 0; run < o.runs; ++run) {
        std::string log = o.log + "/start_" + std::to_string(run) + ".log";
        unlink(log.c_str());
        int64_t t0 = NowNs();
        pid_t pid = Start(o, log);
        int64_t first = WaitPresent(log, 0, 5000);
        Stop(pid);
        if (first < 0) {
            fprintf(stderr, "wayland_latency: the program presented nothing within 5 s\n");
            return 1;
        }
        starts.push_back(Ms(first - t0));
        SleepMs(50);
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) return fprintf(stderr, "wayland_latency: cannot connect to the compositor\n"), 1;
    zwlr_virtual_pointer_v1* pointer = CreateVirtualPointer(display);
    if (!pointer) return 1;

    std::string log = o.log + "/clicks.log";
    unlink(log.c_str());
    pid_t pid = Start(o, log);
    WaitPresent(log, 0, 5000);
    size_t count = Settle(log, 300);
    // The top wire, among the beads and at its left end: each click moves
    // beads one way or the other.
    int y = (o.height - 51) / 11 * 2 + 40;
    std::vector<double> clicks;
    for (int i = 0; i < o.clicks; ++i) {
        int x = i % 2 ? 10 : o.width * 8 / 10;
        uint32_t ms = static_cast<uint32_t>(NowNs() / 1000000);
        zwlr_virtual_pointer_v1_motion_absolute(pointer, ms, x, y, o.width, o.height);
        zwlr_virtual_pointer_v1_frame(pointer);
        int64_t t0 = NowNs();
        zwlr_virtual_pointer_v1_button(pointer, ms, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, ms, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_flush(display);
        int64_t shown = WaitPresent(log, count, 2000);
        if (shown < 0) {
            Stop(pid);
            fprintf(stderr, "wayland_latency: click %d brought no frame within 2 s\n", i + 1);
            return 1;
        }
        clicks.push_back(Ms(shown - t0));
        // More than a frame apart, as a person clicks.
        count = Settle(log, 25);
    }
    Stop(pid);
    printf("wayland start to first frame: median %.2f ms, slowest %.2f ms (%d runs)\n", Percentile(starts, 0.5),
           Percentile(starts, 1), o.runs);
    printf("wayland click to frame committed: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms (%d clicks "
           "at %dx%d)\n",
           Percentile(clicks, 0.5), Percentile(clicks, 0.99), Percentile(clicks, 1), o.clicks, o.width, o.height);
    return 0;
}
