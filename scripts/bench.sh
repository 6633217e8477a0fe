#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own (with the Windows
# programs), runs them all in one go into one folder of results, and has
# bench/report/perf_report.py write docs/performance.md from them.
#
#   scripts/bench.sh [--build DIR] [--no-profile] [--report-only]
#
# --report-only writes the report again from the last run's results.
#
# Needs what scripts/test.sh needs, and libbenchmark-dev; with perf
# installed it also profiles the clicks. With emscripten and Chromium (what
# scripts/web.sh and the browser tests need) it measures the browser too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
profile=1 run=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --no-profile) profile=; shift ;;
    --report-only) run=; shift ;;
    *) echo "usage: $0 [--build DIR] [--no-profile] [--report-only]" >&2; exit 2 ;;
  esac
done
out=$build/bench-results
jobs=$(nproc)
sizes=(800x600 1920x1080 3840x2160)

step() { printf '\n== %s\n' "$*" >&2; }

# One "run" record: when, the load average, and at the start what was measured.
run_record() {
  local load
  load=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ',')
  if [[ $1 == end ]]; then
    printf '{"record": "run", "when": "end", "load": [%s]}\n' "$load"
    return
  fi
  local cpu commit changed
  cpu=$(lscpu 2>/dev/null | sed -n 's/^Model name:[[:space:]]*//p' | head -1)
  commit=$(git -C "$root" log -1 --format='%h (%s)' | sed 's/["\\]/\\&/g')
  changed=$(git -C "$root" status --porcelain -- . ':!docs/performance.md' | awk '{ print $2 }' | tr '\n' ' ' | sed 's/ $//')
  printf '{"record": "run", "when": "start", "load": [%s], "date": "%s", "cpu": "%s", "cores": %d, "kernel": "%s", "commit": "%s", "changed": "%s"}\n' \
    "$load" "$(date -u '+%Y-%m-%d %H:%M UTC')" "${cpu:-unknown CPU}" "$jobs" "$(uname -r)" "$commit" "$changed"
}

# The largest entries of a perf profile for one process, as perf prints them.
top_of() {
  perf report -i "$1" --comm "$2" --percentage relative --no-children -g none --stdio --sort dso,sym 2>/dev/null |
    awk '!/^#/ && NF && ++n <= 8'
}

measure() {
  step "build ($build)"
  mkdir -p "$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUSOLKA_BENCH=ON \
    >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log" >&2; exit 1; }
  local missing
  for missing in "Google Benchmark not found" "MinGW-w64 not found"; do
    if grep -q "$missing" "$build/bench-configure.log"; then
      grep "$missing" "$build/bench-configure.log" >&2
      exit 1
    fi
  done
  command -v Xvfb >/dev/null && command -v wine >/dev/null || { echo "bench.sh needs Xvfb and Wine" >&2; exit 1; }
  local targets=(busolka redraw_benchmark redraw_timing click_latency startup_time windows_build)
  if grep -q '^BUSOLKA_WAYLAND:BOOL=ON' "$build/CMakeCache.txt"; then targets+=(wayland_latency); fi
  cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1 ||
    { tail -40 "$build/bench-build.log" >&2; exit 1; }
  local bench=$build/bench program=$build/busolka
  rm -rf "$out" && mkdir -p "$out"
  run_record start >"$out/run.jsonl"

  export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    step "Wine prefix"
    wineboot -i >"$out/wineboot.log" 2>&1
  fi
  # Wine's server stays up for the whole run, so every Windows program
  # starts as it does after the first one of a session.
  wineserver -p 2>/dev/null || true  # one may already run for this prefix
  trap 'wineserver -k 2>/dev/null || true' EXIT

  step "redraw and clicks against memset, Google Benchmark"
  # Repetitions of all cases interleaved at random, so that a slow spell of
  # the machine spreads over the cases instead of falling on one.
  "$bench/redraw_benchmark" --benchmark_out="$out/gbench.json" --benchmark_out_format=json \
    --benchmark_repetitions=15 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true >"$out/gbench.log" 2>&1 || { cat "$out/gbench.log" >&2; exit 1; }
  step "redraw under our runner: ours, then Windows' GDI under Wine, case by case"
  local c s
  for c in abacus about fill memset; do
    for s in "${sizes[@]}"; do
      "$bench/redraw_timing" --filter "$c/$s" --repetitions 15 --sample-ms 20 >>"$out/timing_ours.jsonl"
      wine "$build/windows/bench/redraw_timing.exe" --filter "$c/$s" --repetitions 15 --sample-ms 20 \
        2>>"$out/timing_wine.log" | tr -d '\r' >>"$out/timing_wine.jsonl"
    done
  done
  step "click to screen under Xvfb"
  "$bench/click_latency" --program "$program" --clicks 1000 --screen 1920x1080 >"$out/x11.jsonl"
  "$bench/click_latency" --program "$program" --clicks 200 --screen 3840x2160 | grep -v '"memory"' >>"$out/x11.jsonl"
  # The same logical window as at 1920x1080, shown at display scale 2.
  "$bench/click_latency" --program "$program" --clicks 200 --screen 3840x2160 --scale 2 | grep -v '"memory"' \
    >>"$out/x11.jsonl"
  step "start-up and memory"
  "$bench/startup_time" --mode headless --program "$program" --runs 20 >"$out/startup.jsonl"
  "$bench/startup_time" --mode headless --program "$program" --clicks 1000 --screen 1920x1080 >>"$out/startup.jsonl"
  "$bench/startup_time" --mode x11 --detect present --program "$program" --runs 20 >>"$out/startup.jsonl"
  "$bench/startup_time" --mode x11 --detect screen --program "$program" --runs 20 >>"$out/startup.jsonl"
  "$bench/startup_time" --mode wine --wine "$(command -v wine)" --program "$build/windows/busolka.exe" --runs 10 \
    >>"$out/startup.jsonl"
  if [[ -x $bench/wayland_latency ]] && command -v sway >/dev/null; then
    step "click and start-up under a headless sway"
    bash bench/wayland_bench.sh --latency "$bench/wayland_latency" --program "$program" --clicks 1000 --runs 10 \
      --size 1920x1080 >"$out/wayland.jsonl"
    bash bench/wayland_bench.sh --latency "$bench/wayland_latency" --program "$program" --clicks 200 --runs 1 \
      --size 3840x2160 | grep '"click"' >>"$out/wayland.jsonl"
    bash bench/wayland_bench.sh --latency "$bench/wayland_latency" --program "$program" --clicks 200 --runs 1 \
      --size 3840x2160 --scale 2 | grep '"click"' >>"$out/wayland.jsonl"
  fi

  if command -v emcc >/dev/null && [[ -x /usr/lib/chromium/chromium ]]; then
    step "clicks in headless Chromium"
    scripts/web.sh --build "$build/web-page" >"$out/web-build.log" 2>&1 ||
      { tail -20 "$out/web-build.log" >&2; exit 1; }
    /usr/bin/python3 bench/web_latency.py --page "$build/web-page" --clicks 1000 --big-clicks 200 --runs 10 \
      >"$out/web.jsonl"
  fi

  if [[ -n $profile ]] && command -v perf >/dev/null &&
    perf record -q -e cpu-clock -o "$out/perf.check" true >/dev/null 2>&1; then
    step "profiles"
    rm -f "$out/perf.check"
    for s in 3840x2160 1920x1080; do
      perf record -q -e cpu-clock -F 5000 -o "$out/perf.click_$s" -- "$bench/redraw_benchmark" \
        --benchmark_filter="click/$s" --benchmark_min_time=1 >/dev/null 2>&1
      top_of "$out/perf.click_$s" redraw_benchmar >"$out/profile_click_${s%x*}.txt"
    done
    # The program and its X server are click_latency's children, and only they
    # are profiled: the machine may run other programs of the same name.
    perf record -q -e cpu-clock -F 5000 -o "$out/perf.x11" -- "$bench/click_latency" \
      --program "$program" --clicks 300 --screen 1920x1080 >/dev/null 2>&1
    top_of "$out/perf.x11" busolka >"$out/profile_x11_click.txt"
  fi
  run_record end >>"$out/run.jsonl"
}

if [[ -n $run ]]; then measure; fi
python3 bench/report/perf_report.py "$out" --out "$root/docs/performance.md"
echo "Written to docs/performance.md (results in $out)."
