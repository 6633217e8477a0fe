#!/bin/bash
# Runs each benchmark program once, briefly, so that they keep building and
# running; no time is checked. Where both builds ran, the two redraw runners
# must have drawn the same pixels, or the comparison with Wine would compare
# different drawings. Then the report tool must read what they wrote.
#
#   smoke.sh --program BUSOLKA --timing REDRAW_TIMING --report PERF_REPORT.PY [--python PYTHON]
#            [--benchmark REDRAW_BENCHMARK] [--click CLICK_LATENCY --startup STARTUP_TIME]
#            [--wine WINE --timing-exe REDRAW_TIMING.EXE --exe BUSOLKA.EXE]
set -u

program= timing= report= python=python3 benchmark= click= startup= wine= timing_exe= exe=
while [[ $# -gt 0 ]]; do
    case $1 in
    --program) program=$2 ;;
    --timing) timing=$2 ;;
    --report) report=$2 ;;
    --python) python=$2 ;;
    --benchmark) benchmark=$2 ;;
    --click) click=$2 ;;
    --startup) startup=$2 ;;
    --wine) wine=$2 ;;
    --timing-exe) timing_exe=$2 ;;
    --exe) exe=$2 ;;
    *) echo "smoke.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
out=$(mktemp -d /tmp/bench_smoke.XXXXXX) || exit 2
trap 'rm -rf "$out"' EXIT

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
skip() { echo "skipped: $*"; }

# The cases, in the order the runners list them.
cases="abacus/800x600 abacus/1920x1080 abacus/3840x2160 about/800x600 about/1920x1080 about/3840x2160
fill/800x600 fill/1920x1080 fill/3840x2160 memset/800x600 memset/1920x1080 memset/3840x2160"
names() { sed -n 's/.*"case": "\([^"]*\)".*/\1/p' "$1" | tr '\n' ' ' | sed 's/ $//'; }
hashes() { sed -n 's/.*"case": "\([^"]*\)".*"hash": "\([^"]*\)".*/\1 \2/p' "$1"; }

printf '{"record": "run", "when": "start", "load": [0, 0, 0], "date": "smoke", "cpu": "smoke", "cores": 1, "kernel": "smoke", "commit": "smoke"}\n{"record": "run", "when": "end", "load": [0, 0, 0]}\n' >"$out/run.jsonl"

if "$timing" --repetitions 1 --sample-ms 0 >"$out/timing_ours.jsonl"; then
    [[ $(names "$out/timing_ours.jsonl") == "$(echo $cases)" ]] || fail "redraw_timing listed: $(names "$out/timing_ours.jsonl")"
else
    fail "redraw_timing failed"
fi

if [[ -n $benchmark ]]; then
    # Two repetitions, so that the aggregates the report reads are there.
    "$benchmark" --benchmark_out="$out/gbench.json" --benchmark_out_format=json --benchmark_min_time=0.001 \
        --benchmark_repetitions=2 --benchmark_report_aggregates_only=true >"$out/gbench.log" 2>&1 ||
        fail "redraw_benchmark failed: $(tail -5 "$out/gbench.log")"
else
    skip "no redraw_benchmark (Google Benchmark missing)"
fi

if [[ -n $wine ]]; then
    if "$wine" "$timing_exe" --repetitions 1 --sample-ms 0 2>"$out/wine.log" | tr -d '\r' >"$out/timing_wine.jsonl"; then
        diff <(hashes "$out/timing_ours.jsonl") <(hashes "$out/timing_wine.jsonl") >"$out/hashes.diff" ||
            fail "ours and Windows' GDI drew different pixels (case, hash; < ours, > Wine):
$(cat "$out/hashes.diff")"
    else
        fail "redraw_timing.exe failed under Wine: $(tail -5 "$out/wine.log")"
    fi
else
    skip "no Windows build or no Wine"
fi

if [[ -n $startup ]]; then
    { "$startup" --mode headless --program "$program" --runs 1 &&
        "$startup" --mode headless --program "$program" --clicks 5 --screen 800x600; } >"$out/startup.jsonl" ||
        fail "startup_time --mode headless"
else
    skip "no start-up and click programs (no X11)"
fi

if [[ -n $click ]] && command -v Xvfb >/dev/null; then
    "$click" --program "$program" --clicks 5 --screen 800x600 >"$out/x11.jsonl" || fail "click_latency"
    "$startup" --mode x11 --program "$program" --runs 1 >>"$out/startup.jsonl" || fail "startup_time --mode x11"
    if [[ -n $wine ]]; then
        "$startup" --mode wine --wine "$wine" --program "$exe" --runs 1 >>"$out/startup.jsonl" ||
            fail "startup_time --mode wine"
    fi
elif [[ -n $click ]]; then
    skip "no Xvfb"
fi

# The report from these results; what was not run shows as not measured.
if [[ -n $benchmark && -n $startup ]]; then
    "$python" "$report" "$out" --out "$out/performance.md" >"$out/report.log" 2>&1 ||
        fail "the report tool: $(cat "$out/report.log")"
    grep -q '^| ' "$out/performance.md" 2>/dev/null || fail "the report has no tables"
else
    skip "no report: Google Benchmark or the start-up program missing"
fi

exit $failed
