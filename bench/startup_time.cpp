// Start-up: from just before the program's process is forked to its first
// frame, and the process's peak resident set (what GNU time -v reports as
// "Maximum resident set size"), over several runs after one warm-up run.
//
//   startup_time --mode headless --program P [--runs N] [--screen WxH]
//       the headless backend with a script of only "quit 0": start-up, the
//       first paint, the first wait for input and the exit
//   startup_time --mode x11 --program P [--runs N] [--screen WxH] [--detect present|screen]
//       under an Xvfb of its own, to the first present that has reached the
//       server (BUSOLKA_PRESENT_LOG), or to the moment the screen first
//       shows the finished first picture
//   startup_time --mode wine --program P.exe [--wine WINE] [--runs N] [--screen WxH]
//       the Windows program under Wine on Xvfb, to the moment the screen
//       first shows the finished first picture; Wine's server and services
//       are left running between runs, as after a first start
//   --picture FILE.png writes the finished first picture that the screen
//   detection waits for
//   --settle MS (x11) leaves the program running MS after its first frame
//   before ending it, and reads its resident set then: what it holds once
//   its first waits have run (such as joining the accessibility bus)
//   startup_time --mode headless --program P --clicks N [--screen WxH]
//       once: the window sized to fill the screen, N clicks that move beads,
//       and the exit; the peak resident set after them
//
// Prints one JSON object (record "startup"): the mode, the median, fastest
// and slowest time, and the median peak resident set in KiB; for x11 also the
// size of the first frame, and with --settle the median resident set after it. With --clicks, record "memory" instead.
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/x_screen.h"
#include "png_file.h"

namespace {

const int64_t Second = 1000000000LL;

struct Options {
    std::string mode, program, wine = "wine", detect = "present", picture;
    int runs = 10;
    int clicks = 0;
    int settleMs = 0;
    int width = 1024, height = 768;
};

struct Sample {
    double ms;
    long rssKb;
    double presentMs;  // to the first present, where the program logs it; else 0
    long settledKb;    // the resident set after --settle; else 0
};

struct Results {
    std::vector<Sample> samples;
    int frameWidth = 0, frameHeight = 0;
};

int Fail(const std::string& why)
{
    fprintf(stderr, "startup_time: %s\n", why.c_str());
    return 1;
}

void Print(const Options& o, const Results& r)
{
    std::vector<double> ms, rss, presentMs, settled;
    for (const Sample& s : r.samples) {
        ms.push_back(s.ms);
        rss.push_back(static_cast<double>(s.rssKb));
        presentMs.push_back(s.presentMs);
        settled.push_back(static_cast<double>(s.settledKb));
    }
    std::string detect = o.mode == "x11" ? o.detect : o.mode == "wine" ? "screen" : "exit";
    printf("{\"record\": \"startup\", \"mode\": \"%s\", \"detect\": \"%s\", \"screen\": \"%dx%d\", \"runs\": %zu, "
           "\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"rss_kb\": %.0f, \"frame\": \"%dx%d\", "
           "\"present_ms\": %.2f, \"settle_ms\": %d, \"settled_rss_kb\": %.0f}\n",
           o.mode.c_str(), detect.c_str(), o.width, o.height, r.samples.size(), Median(ms), Percentile(ms, 0),
           Percentile(ms, 100), Median(rss), r.frameWidth, r.frameHeight, Median(presentMs), o.settleMs,
           Median(settled));
}

// The clicks of the script, as the wires lie when the client area is the
// whole screen: click k presses wire k % 9 + 1 where two or seven beads stay
// on the left, whichever the wire does not hold.
void WriteClicks(FILE* f, const Options& o)
{
    const int x0 = 10, beadWidth = (o.width - 1 - x0 - 1) / 15, rowHeight = (o.height - 1 - 40 - 10) / 11;
    std::vector<int> held(10, 0);
    fprintf(f, "resize %d %d\n", o.width, o.height);
    for (int k = 0; k < o.clicks; ++k) {
        int wire = k % 9 + 1, place = held[wire] == 7 ? 2 : 12;
        held[wire] = place == 12 ? 7 : 2;
        fprintf(f, "click %d %d\n", x0 + place * beadWidth, rowHeight + 40 + wire * rowHeight);
    }
}

int RunHeadless(const Options& o, const std::string& dir)
{
    std::string script = dir + "/quit.script";
    FILE* f = fopen(script.c_str(), "w");
    if (!f) return Fail("cannot write " + script);
    fprintf(f, "screen %d %d\n", o.width, o.height);
    if (o.clicks) WriteClicks(f, o);
    fprintf(f, "quit 0\n");
    fclose(f);
    Launch launch;
    launch.argv = {o.program};
    launch.set = {"BUSOLKA_BACKEND=headless", "BUSOLKA_SCRIPT=" + script};
    launch.output = dir + "/program.log";
    Results r;
    for (int run = 0; run <= o.runs; ++run) {
        int64_t start = NowNs();
        pid_t pid = Spawn(launch);
        Exit e = WaitExit(pid, (o.clicks ? 60 : 10) * Second);
        int64_t end = NowNs();
        if (!e.exited) {
            Kill(pid);
            return Fail("the headless program did not end in time");
        }
        if (!WIFEXITED(e.status) || WEXITSTATUS(e.status) != 0) return Fail("the headless program failed");
        if (o.clicks) {
            printf("{\"record\": \"memory\", \"backend\": \"headless\", \"clicks\": %d, \"client\": \"%dx%d\", "
                   "\"peak_rss_kb\": %ld}\n",
                   o.clicks, o.width, o.height, e.maxRssKb);
            return 0;
        }
        if (run > 0) r.samples.push_back(Sample{(end - start) / 1e6, e.maxRssKb, 0, 0});
    }
    Print(o, r);
    return 0;
}

// Polls the screen until it has left `empty` and then not changed for a
// second: the finished picture of a program that has started.
bool SettledScreen(ScreenReader& screen, const std::vector<uint32_t>& empty, std::vector<uint32_t>& picture)
{
    int64_t deadline = NowNs() + 30 * Second, stableSince = 0;
    picture = empty;
    while (NowNs() < deadline) {
        const uint32_t* now = screen.Read();
        if (!now) return false;
        if (memcmp(now, picture.data(), screen.bytes()) != 0) {
            picture.assign(now, now + screen.bytes() / 4);
            stableSince = NowNs();
        } else if (stableSince && NowNs() - stableSince >= Second) {
            return true;
        }
        SleepNs(Second / 20);
    }
    return false;
}

// The first moment the screen shows `picture`; 0 if it does not within 30 s.
int64_t WhenScreenShows(ScreenReader& screen, const std::vector<uint32_t>& picture)
{
    int64_t deadline = NowNs() + 30 * Second;
    while (NowNs() < deadline) {
        const uint32_t* now = screen.Read();
        if (!now) return 0;
        int64_t at = NowNs();
        if (memcmp(now, picture.data(), screen.bytes()) == 0) return at;
        SleepNs(Second / 500);  // a 2 ms step: finer polling slows the X server down
    }
    return 0;
}

struct XRun {
    const Options& o;
    XServer server;
    Display* display = nullptr;
    ScreenReader screen;
    std::vector<uint32_t> picture;
    std::string dir;

    explicit XRun(const Options& options) : o(options) {}
    ~XRun()
    {
        screen.Close();
        if (display) XCloseDisplay(display);
        StopXvfb(server);
    }

    Launch LaunchFor(const std::string& log) const
    {
        Launch l;
        l.argv = o.mode == "wine" ? std::vector<std::string>{o.wine, o.program} : std::vector<std::string>{o.program};
        l.set = {"DISPLAY=" + server.display};
        if (o.mode == "wine") l.set.push_back("WINEDEBUG=-all");
        if (!log.empty()) l.set.push_back("BUSOLKA_PRESENT_LOG=" + log);
        l.unset = {"BUSOLKA_BACKEND", "BUSOLKA_SCRIPT", "WAYLAND_DISPLAY"};
        l.output = dir + "/program.log";
        return l;
    }

    // The screen empties again once the program is gone.
    void AwaitEmptyScreen(const std::vector<uint32_t>& empty)
    {
        int64_t deadline = NowNs() + 10 * Second;
        while (NowNs() < deadline) {
            const uint32_t* now = screen.Read();
            if (!now || memcmp(now, empty.data(), screen.bytes()) == 0) return;
            SleepNs(Second / 100);
        }
    }
};

// One start, to the first present or to the finished picture on the screen.
bool TimeOneStart(XRun& x, Results& r)
{
    const Options& o = x.o;
    bool logged = o.mode == "x11", byPresent = logged && o.detect == "present";
    PresentLog log;
    if (logged && !log.Open(x.dir + "/present.log")) return false;
    int64_t start = NowNs();
    pid_t pid = Spawn(x.LaunchFor(logged ? log.path() : ""));
    Present present = {};
    bool presented = false;
    int64_t shown = 0;
    if (byPresent) {
        presented = log.Next(present, 30 * Second);
        shown = presented ? present.ns : 0;
    } else {
        shown = WhenScreenShows(x.screen, x.picture);
        presented = logged && log.Next(present, Second);
    }
    long settledKb = 0;
    if (shown && o.settleMs) {
        SleepNs(o.settleMs * 1000000LL);
        settledKb = ResidentKb(pid);
    }
    Exit e = Kill(pid);
    if (!shown) return false;
    r.samples.push_back(
        Sample{(shown - start) / 1e6, e.maxRssKb, presented ? (present.ns - start) / 1e6 : 0, settledKb});
    if (presented) {
        r.frameWidth = present.width;
        r.frameHeight = present.height;
    }
    return true;
}

int RunOnX(const Options& o, const std::string& dir)
{
    XRun x(o);
    x.dir = dir;
    std::string error;
    if (!StartXvfb(std::to_string(o.width) + "x" + std::to_string(o.height), {}, x.server, error)) return Fail(error);
    x.display = XOpenDisplay(x.server.display.c_str());
    if (!x.display || !x.screen.Open(x.display)) return Fail("cannot read the screen of " + x.server.display);
    const uint32_t* first = x.screen.Read();
    if (!first) return Fail("cannot read the screen");
    std::vector<uint32_t> empty(first, first + x.screen.bytes() / 4);

    // The warm-up run: caches filled, and the finished first picture.
    pid_t pid = Spawn(x.LaunchFor(""));
    bool settled = SettledScreen(x.screen, empty, x.picture);
    Kill(pid);
    if (!settled) return Fail("the screen did not settle within 30 s of the program's start");
    if (!o.picture.empty() && !WritePng(o.picture, x.picture.data(), o.width, o.height, o.width))
        return Fail("cannot write " + o.picture);

    Results r;
    for (int run = 0; run < o.runs; ++run) {
        x.AwaitEmptyScreen(empty);
        if (!TimeOneStart(x, r)) return Fail("run " + std::to_string(run + 1) + ": no first frame within 30 s");
    }
    Print(o, r);
    return 0;
}

int Usage()
{
    fprintf(stderr,
            "usage: startup_time --mode headless|x11|wine --program P [--runs N] [--screen WxH] "
            "[--detect present|screen] [--wine WINE] [--picture FILE.png] [--clicks N] [--settle MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (a == "--mode")
            o.mode = value;
        else if (a == "--program")
            o.program = value;
        else if (a == "--runs")
            o.runs = atoi(value.c_str());
        else if (a == "--screen") {
            if (sscanf(value.c_str(), "%dx%d", &o.width, &o.height) != 2) return Usage();
        } else if (a == "--detect")
            o.detect = value;
        else if (a == "--wine")
            o.wine = value;
        else if (a == "--picture")
            o.picture = value;
        else if (a == "--clicks")
            o.clicks = atoi(value.c_str());
        else if (a == "--settle")
            o.settleMs = atoi(value.c_str());
        else
            return Usage();
    }
    bool known = o.mode == "headless" || o.mode == "x11" || o.mode == "wine";
    if (!known || o.program.empty() || o.runs < 1 || (o.detect != "present" && o.detect != "screen")) return Usage();
    if (o.clicks < 0 || (o.clicks && o.mode != "headless")) return Usage();
    if (o.settleMs < 0 || (o.settleMs && o.mode != "x11")) return Usage();

    char made[] = "/tmp/startup_time.XXXXXX";
    if (!mkdtemp(made)) return Fail("no temporary directory");
    std::string dir = made;
    int rc = o.mode == "headless" ? RunHeadless(o, dir) : RunOnX(o, dir);
    if (rc == 0) {
        for (const char* name : {"/quit.script", "/program.log", "/present.log"}) unlink((dir + name).c_str());
        rmdir(dir.c_str());
    } else {
        fprintf(stderr, "startup_time: the program's output is in %s\n", dir.c_str());
    }
    return rc;
}
