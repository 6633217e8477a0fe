// The redraw cases under Google Benchmark, against our layer: wall time per
// drawing, drawings per second and the bytes of surface per second.
//
//   redraw_benchmark [--summary FILE] [Google Benchmark flags]
//
// With --summary, each aggregate (median, mean, ...) also goes to FILE as
// one line: "<name> <aggregate> real_ns <t> items_per_second <n>".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/redraw_cases.h"

namespace {

void RunDrawing(benchmark::State& state, DrawingCase c, ClientSize size)
{
    BenchSurface s;
    if (!OpenSurface(s, size)) {
        state.SkipWithError("no DIB section");
        return;
    }
    PrepareCase(c, s);
    DrawOnce(c, s);  // the first drawing touches the pages
    for (auto _ : state) {
        DrawOnce(c, s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SurfaceBytes(size)));
    CloseSurface(s);
}

// The console's report, and the aggregates once more in a form for scripts.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(FILE* out) : out_(out) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
            auto items = run.counters.find("items_per_second");
            double perSecond = items == run.counters.end() ? 0 : items->second.value;
            fprintf(out_, "%s %s real_ns %.0f items_per_second %.1f\n", run.run_name.function_name.c_str(),
                    run.aggregate_name.c_str(), run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit), perSecond);
        }
        fflush(out_);
    }

private:
    static double NanosecondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
    FILE* out_;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* summaryPath = nullptr;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && !strcmp(argv[i], "--summary") && i + 1 < argc)
            summaryPath = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    for (const DrawingCase& c : DrawingCases)
        for (const ClientSize& size : ClientSizes)
            benchmark::RegisterBenchmark(CaseName(c, size).c_str(), RunDrawing, c, size)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();

    FILE* summary = summaryPath ? fopen(summaryPath, "w") : nullptr;
    if (summaryPath && !summary) {
        fprintf(stderr, "redraw_benchmark: cannot write %s\n", summaryPath);
        return 1;
    }
    if (summary) {
        SummaryReporter reporter(summary);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        fclose(summary);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
