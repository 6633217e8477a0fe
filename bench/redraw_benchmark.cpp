// The redraw cases under Google Benchmark, against our layer, with a click on
// the real program beside them: wall time per drawing, drawings per second
// and the bytes of surface per second. Every case, the C library's memset
// included, runs in the same process, so that with
// --benchmark_enable_random_interleaving their repetitions share the
// machine's slow and fast spells.
//
//   redraw_benchmark [Google Benchmark flags]
//
// scripts/bench.sh reads the JSON that --benchmark_out writes.
#include <benchmark/benchmark.h>

#include "bench/click_case.h"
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

void RunClick(benchmark::State& state, ClientSize size)
{
    if (!OpenProgram()) {
        state.SkipWithError("the program did not start on the headless backend");
        return;
    }
    SizeProgram(size.width, size.height);
    int k = 0;
    ClickProgram(k++);  // the first present after a resize sends everything
    for (auto _ : state) ClickProgram(k++);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SurfaceBytes(size)));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    for (const DrawingCase& c : DrawingCases)
        for (const ClientSize& size : ClientSizes)
            benchmark::RegisterBenchmark(CaseName(c, size).c_str(), RunDrawing, c, size)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
    for (const ClientSize& size : ClientSizes)
        benchmark::RegisterBenchmark(("click/" + std::to_string(size.width) + "x" + std::to_string(size.height)).c_str(),
                                     RunClick, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
