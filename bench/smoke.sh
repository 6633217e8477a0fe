#!/bin/bash
# Runs each benchmark program once, briefly, so that they keep building and
# running; no time is checked. What scripts/bench.sh reads must be there,
# and where both builds ran, the two redraw runners must have drawn the same
# pixels, or the comparison with Wine would compare different drawings.
#
#   smoke.sh --program BUSOLKA --timing REDRAW_TIMING [--benchmark REDRAW_BENCHMARK]
#            [--click CLICK_LATENCY --startup STARTUP_TIME]
#            [--wine WINE --timing-exe REDRAW_TIMING.EXE --exe BUSOLKA.EXE]
set -u

program= timing= benchmark= click= startup= wine= timing_exe= exe=
while [[ $# -gt 0 ]]; do
    case $1 in
    --program) program=$2 ;;
    --timing) timing=$2 ;;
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

# The nine cases, in the order the runners list them.
cases="abacus/800x600 abacus/1920x1080 abacus/3840x2160 about/800x600 about/1920x1080 about/3840x2160
fill/800x600 fill/1920x1080 fill/3840x2160"
names() { awk '$1 == "case" { print $2 }' "$1" | tr '\n' ' ' | sed 's/ $//'; }
hashes() { awk '$1 == "case" { print $2, $NF }' "$1"; }

if "$timing" --repetitions 1 --sample-ms 0 >"$out/ours.txt"; then
    [[ $(names "$out/ours.txt") == "$(echo $cases)" ]] || fail "redraw_timing listed: $(names "$out/ours.txt")"
else
    fail "redraw_timing failed"
fi

if [[ -n $benchmark ]]; then
    # Two repetitions, so that the median that bench.sh reads is there.
    if "$benchmark" --summary "$out/gbench.txt" --benchmark_min_time=0.001 --benchmark_repetitions=2 \
        --benchmark_report_aggregates_only=true >"$out/gbench.log" 2>&1; then
        for c in $cases; do
            grep -qs "^$c median real_ns [0-9]* items_per_second " "$out/gbench.txt" || fail "no median of $c in the summary"
        done
    else
        fail "redraw_benchmark failed: $(tail -5 "$out/gbench.log")"
    fi
else
    skip "no redraw_benchmark (Google Benchmark missing)"
fi

if [[ -n $wine ]]; then
    if "$wine" "$timing_exe" --repetitions 1 --sample-ms 0 2>"$out/wine.log" | tr -d '\r' >"$out/wine.txt"; then
        diff <(hashes "$out/ours.txt") <(hashes "$out/wine.txt") >"$out/hashes.diff" ||
            fail "ours and Windows' GDI drew different pixels (case, hash; < ours, > Wine):
$(cat "$out/hashes.diff")"
    else
        fail "redraw_timing.exe failed under Wine: $(tail -5 "$out/wine.log")"
    fi
else
    skip "no Windows build or no Wine"
fi

if [[ -n $startup ]]; then
    "$startup" --mode headless --program "$program" --runs 1 | grep -q '^startup mode headless .* median_ms ' ||
        fail "startup_time --mode headless"
else
    skip "no start-up and click programs (no X11)"
fi

if [[ -n $click ]] && command -v Xvfb >/dev/null; then
    "$click" --program "$program" --clicks 5 --screen 800x600 | grep -q '^click .* clicks 5 .* median_us ' ||
        fail "click_latency"
    "$startup" --mode x11 --program "$program" --runs 1 | grep -q '^startup mode x11 .* median_ms ' ||
        fail "startup_time --mode x11"
    if [[ -n $wine ]]; then
        "$startup" --mode wine --wine "$wine" --program "$exe" --runs 1 | grep -q '^startup mode wine .* median_ms ' ||
            fail "startup_time --mode wine"
    fi
elif [[ -n $click ]]; then
    skip "no Xvfb"
fi

exit $failed
