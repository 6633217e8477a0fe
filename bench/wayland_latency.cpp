// Start and click latency on a running wlroots compositor (sway headless,
// started by bench/wayland_bench.sh): the program's main window fills the
// output; times run from just before the program starts, or before a click
// is sent through a virtual pointer, to the program's commit of its next
// frame (its BUSOLKA_PRESENT_LOG line, written once the commit is sent).
// After each click, a full upload of our own: a surface-sized picture copied
// into a wl_shm buffer, attached, damaged whole and committed, as the backend
// commits a frame; the click's present is measured against it.
//
//   wayland_latency --program P --width W --height H [--clicks N] [--runs N] --log DIR
//
// Prints JSON objects, one a line: record "startup" (start to first frame,
// median and slowest, the peak resident set then), "click" (click to frame
// committed, the present's own time and the full upload's) and "memory"
// (the peak resident set after the clicks).
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/mman.h>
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

#include "bench/process_memory.h"
#include "tests/wayland/virtual_pointer.h"

namespace {

struct Options {
    std::string program, log;
    int width = 0, height = 0, clicks = 200, runs = 10;
    int scale = 1;  // the output's: width x height are its pixels
};

int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

struct Logged {
    int64_t ns, began;
    long long pixels;
    int width, height;  // of the surface
};

// The present lines in the log so far.
std::vector<Logged> Presents(const std::string& path)
{
    std::vector<Logged> presents;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Logged p = {};
        long long t = 0, began = 0;
        if (sscanf(line.c_str(), "present %lld", &t) != 1) continue;
        size_t at = line.find(" began ");
        if (at != std::string::npos) sscanf(line.c_str() + at, " began %lld", &began);
        at = line.find(" pixels ");
        if (at != std::string::npos) sscanf(line.c_str() + at, " pixels %lld", &p.pixels);
        at = line.find(" surface ");
        if (at != std::string::npos) sscanf(line.c_str() + at, " surface %dx%d", &p.width, &p.height);
        p.ns = t;
        p.began = began;
        presents.push_back(p);
    }
    return presents;
}

// Waits up to `timeoutMs` for more than `count` presents; returns present
// number `count`, or one with ns -1.
Logged WaitPresent(const std::string& path, size_t count, int timeoutMs)
{
    int64_t deadline = NowNs() + timeoutMs * 1000000LL;
    while (NowNs() < deadline) {
        std::vector<Logged> presents = Presents(path);
        if (presents.size() > count) return presents[count];
        usleep(200);
    }
    return Logged{-1, 0, 0, 0, 0};
}

// A surface of our own with one wl_shm buffer the size of the program's.
struct Upload {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    std::vector<uint32_t> picture;
    int width = 0, height = 0;
};

bool OpenUpload(wl_display* display, int width, int height, Upload& u)
{
    static const wl_registry_listener listener = {
        .global =
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                Upload* up = static_cast<Upload*>(data);
                if (strcmp(interface, wl_compositor_interface.name) == 0)
                    up->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
                else if (strcmp(interface, wl_shm_interface.name) == 0)
                    up->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &u);
    wl_display_roundtrip(display);
    if (!u.compositor || !u.shm) return false;
    size_t bytes = static_cast<size_t>(width) * height * 4;
    int fd = memfd_create("wayland_latency", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return false;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return false;
    wl_shm_pool* pool = wl_shm_create_pool(u.shm, fd, static_cast<int32_t>(bytes));
    u.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    u.pixels = static_cast<uint32_t*>(map);
    u.picture.assign(static_cast<size_t>(width) * height, 0x00406080);
    u.surface = wl_compositor_create_surface(u.compositor);
    u.width = width;
    u.height = height;
    return true;
}

// The full upload's own time: the copy into the buffer to the commit sent.
double UploadOnce(wl_display* display, Upload& u)
{
    int64_t start = NowNs();
    std::copy(u.picture.begin(), u.picture.end(), u.pixels);
    wl_surface_attach(u.surface, u.buffer, 0, 0);
    wl_surface_damage_buffer(u.surface, 0, 0, u.width, u.height);
    wl_surface_commit(u.surface);
    wl_display_flush(display);
    double us = (NowNs() - start) / 1000.0;
    wl_display_roundtrip(display);  // the buffer read before it is written again
    return us;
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

// Waits up to `timeoutMs` for a present of a `width` x `height` surface.
bool WaitSized(const std::string& path, int width, int height, int timeoutMs)
{
    for (int64_t deadline = NowNs() + timeoutMs * 1000000LL; NowNs() < deadline; usleep(1000))
        for (const Logged& p : Presents(path))
            if (p.width == width && p.height == height) return true;
    return false;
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
        else if (a == "--scale") o.scale = atoi(v.c_str());
        else return false;
    }
    return !o.program.empty() && !o.log.empty() && o.width > 0 && o.height > 0 && o.clicks > 0 && o.runs > 0 && o.scale > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        fprintf(stderr, "usage: wayland_latency --program P --width W --height H [--scale N] [--clicks N] [--runs N] --log DIR\n");
        return 2;
    }
    std::vector<double> starts, startRss;
    Logged firstFrame = {};
    for (int run = 0; run < o.runs; ++run) {
        std::string log = o.log + "/start_" + std::to_string(run) + ".log";
        unlink(log.c_str());
        int64_t t0 = NowNs();
        pid_t pid = Start(o, log);
        firstFrame = WaitPresent(log, 0, 5000);
        int64_t first = firstFrame.ns;
        if (first >= 0) {
            // The compositor sizes the window to fill the output, sooner or
            // later: the memory is read at that size, as the clicks' is, so
            // that every run's figure holds the same buffers.
            WaitSized(log, o.width / o.scale, o.height / o.scale, 5000);
            Settle(log, 100);
            startRss.push_back(static_cast<double>(PeakResidentKb(pid)));
            firstFrame = Presents(log).back();
        }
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
    Upload upload;
    if (!OpenUpload(display, o.width, o.height, upload))
        return fprintf(stderr, "wayland_latency: no wl_shm buffer of our own\n"), 1;

    std::string log = o.log + "/clicks.log";
    unlink(log.c_str());
    pid_t pid = Start(o, log);
    WaitPresent(log, 0, 5000);
    // Pointer positions are in the compositor's logical pixels.
    const int logicalWidth = o.width / o.scale, logicalHeight = o.height / o.scale;
    // The first frame at the output's size may come later than a quiet spell
    // after the first small one; a click before it misses the window.
    if (!WaitSized(log, logicalWidth, logicalHeight, 5000)) {
        Stop(pid);
        return fprintf(stderr, "wayland_latency: no frame of %dx%d within 5 s\n", logicalWidth, logicalHeight), 1;
    }
    size_t count = Settle(log, 300);
    // The top wire, among the beads and at its left end: each click moves
    // beads one way or the other.
    int y = (logicalHeight - 51) / 11 * 2 + 40;
    std::vector<double> clicks, presents, uploads, pixels;
    for (int i = 0; i < o.clicks; ++i) {
        int x = i % 2 ? 10 : logicalWidth * 8 / 10;
        uint32_t ms = static_cast<uint32_t>(NowNs() / 1000000);
        zwlr_virtual_pointer_v1_motion_absolute(pointer, ms, x, y, logicalWidth, logicalHeight);
        zwlr_virtual_pointer_v1_frame(pointer);
        int64_t t0 = NowNs();
        zwlr_virtual_pointer_v1_button(pointer, ms, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, ms, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_flush(display);
        Logged shown = WaitPresent(log, count, 2000);
        if (shown.ns < 0) {
            Stop(pid);
            fprintf(stderr, "wayland_latency: click %d brought no frame within 2 s\n", i + 1);
            return 1;
        }
        clicks.push_back(Ms(shown.ns - t0));
        presents.push_back(Ms(shown.ns - shown.began));
        pixels.push_back(static_cast<double>(shown.pixels));
        // More than a frame apart, as a person clicks.
        count = Settle(log, 25);
        uploads.push_back(UploadOnce(display, upload) / 1000);
    }
    long clickRss = PeakResidentKb(pid);
    Stop(pid);
    printf("{\"record\": \"startup\", \"mode\": \"wayland\", \"runs\": %d, \"median_ms\": %.2f, \"min_ms\": %.2f, "
           "\"max_ms\": %.2f, \"rss_kb\": %.0f, \"frame\": \"%dx%d\"}\n",
           o.runs, Percentile(starts, 0.5), Percentile(starts, 0), Percentile(starts, 1), Percentile(startRss, 0.5),
           firstFrame.width,
           firstFrame.height);
    printf("{\"record\": \"click\", \"backend\": \"wayland\", \"screen\": \"%dx%d\", \"scale\": %d, \"clicks\": %d, "
           "\"median_us\": %.0f, \"p99_us\": %.0f, \"max_us\": %.0f, \"present_median_us\": %.0f, "
           "\"upload_median_us\": %.0f, \"pixels_median\": %.0f, \"upload_pixels\": %d}\n",
           o.width, o.height, o.scale, o.clicks, 1000 * Percentile(clicks, 0.5), 1000 * Percentile(clicks, 0.99),
           1000 * Percentile(clicks, 1), 1000 * Percentile(presents, 0.5), 1000 * Percentile(uploads, 0.5),
           Percentile(pixels, 0.5), o.width * o.height);
    printf("{\"record\": \"memory\", \"backend\": \"wayland\", \"clicks\": %d, \"client\": \"%dx%d\", "
           "\"peak_rss_kb\": %ld}\n",
           o.clicks, o.width, o.height, clickRss);
    return 0;
}
