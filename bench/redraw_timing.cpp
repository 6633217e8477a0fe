// The redraw cases timed by a runner of our own, built against our layer and
// with MinGW against Windows' GDI, so that both are timed the same way: the
// same clock, the same samples, the median.
//
//   redraw_timing [--repetitions N] [--sample-ms MS] [--filter TEXT]
//
// One JSON object a line per case (record "redraw"): its name, the median,
// fastest and slowest time of one drawing over N samples, the drawings in
// each sample, and a hash of the pixels drawn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/redraw_cases.h"

namespace {

typedef std::chrono::steady_clock Clock;

struct Options {
    int repetitions = 15;
    double sampleMs = 20;
    std::string filter;
};

double TimeBatch(const DrawingCase& c, BenchSurface& s, long count)
{
    Clock::time_point start = Clock::now();
    for (long i = 0; i < count; ++i) DrawOnce(c, s);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Drawings per sample so that one sample lasts at least the sample time.
long BatchFor(const DrawingCase& c, BenchSurface& s, double sampleNs)
{
    long count = 1;
    for (;;) {
        double ns = TimeBatch(c, s, count);
        if (ns >= sampleNs) return count;
        double wanted = count * sampleNs / std::max(ns, 1.0);
        count = std::max(count + 1, std::min(static_cast<long>(wanted * 1.1) + 1, count * 10));
    }
}

bool RunCase(const DrawingCase& c, const ClientSize& size, const Options& o)
{
    BenchSurface s;
    if (!OpenSurface(s, size)) {
        fprintf(stderr, "redraw_timing: no %dx%d DIB section\n", size.width, size.height);
        return false;
    }
    PrepareCase(c, s);
    DrawOnce(c, s);  // the first drawing touches the pages
    long batch = BatchFor(c, s, o.sampleMs * 1e6);
    std::vector<double> perDrawing;
    for (int r = 0; r < o.repetitions; ++r) perDrawing.push_back(TimeBatch(c, s, batch) / batch);
    std::sort(perDrawing.begin(), perDrawing.end());
    double median = perDrawing.size() % 2 ? perDrawing[perDrawing.size() / 2]
                                          : (perDrawing[perDrawing.size() / 2 - 1] + perDrawing[perDrawing.size() / 2]) / 2;
    printf("{\"record\": \"redraw\", \"case\": \"%s\", \"median_ns\": %.0f, \"min_ns\": %.0f, \"max_ns\": %.0f, "
           "\"batch\": %ld, \"repetitions\": %d, \"hash\": \"%016llx\"}\n",
           CaseName(c, size).c_str(), median, perDrawing.front(), perDrawing.back(), batch, o.repetitions,
           static_cast<unsigned long long>(SurfaceHash(s)));
    fflush(stdout);
    CloseSurface(s);
    return true;
}

int Usage()
{
    fprintf(stderr, "usage: redraw_timing [--repetitions N] [--sample-ms MS] [--filter TEXT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--repetitions") && i + 1 < argc)
            o.repetitions = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--sample-ms") && i + 1 < argc)
            o.sampleMs = atof(argv[++i]);
        else if (!strcmp(argv[i], "--filter") && i + 1 < argc)
            o.filter = argv[++i];
        else
            return Usage();
    }
    if (o.repetitions < 1 || o.sampleMs < 0) return Usage();
    bool ok = true;
    for (const DrawingCase& c : DrawingCases)
        for (const ClientSize& size : ClientSizes)
            if (CaseName(c, size).find(o.filter) != std::string::npos) ok = RunCase(c, size, o) && ok;
    return ok ? 0 : 1;
}
