#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own (with the Windows
# programs), runs them all in one go, prints the table of ratios and writes
# it, with the figures behind it, to docs/performance.md.
#
#   scripts/bench.sh [--build DIR] [--no-profile] [--report-only]
#
# --report-only writes the report again from the last run's results.
#
# Needs what scripts/test.sh needs, and libbenchmark-dev; with perf
# installed it also profiles the redraw, a click and the start-up.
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
doc=$root/docs/performance.md
jobs=$(nproc)

step() { printf '\n== %s\n' "$*" >&2; }

sizes=(800x600 1920x1080 3840x2160)
out=$build/bench-results
gb_repetitions=15
runner_repetitions=15 runner_sample_ms=20
runner_options=(--repetitions "$runner_repetitions" --sample-ms "$runner_sample_ms")

# The largest entries of a perf profile for one process (its name as the
# kernel keeps it, 15 characters), each as a share of that process's samples.
# The third argument is perf's sort key: dso, or dso,sym.
share_of() {
  local text
  text=$(perf report -i "$1" --no-children -g none --stdio --sort "comm,$3" 2>/dev/null || true)
  awk -v c="${2:0:15}" '!/^#/ && NF > 2 && $2 == c {
      sub(/%/, "", $1); n++; share[n] = $1; total += $1; $1 = ""; $2 = ""; what[n] = substr($0, 3) }
    END { for (i = 1; i <= n && i <= 8; i++) if (share[i] >= 0.02 * total)
            printf "%6.2f%%  %s\n", 100 * share[i] / total, substr(what[i], 1, 100) }' <<<"$text"
}
# How the samples split between the named processes.
split_between() {
  local text
  text=$(perf report -i "$1" --no-children -g none --stdio --sort comm 2>/dev/null || true)
  awk -v names="${*:2}" 'BEGIN { split(names, list, " "); for (i in list) wanted[list[i]] = 1 }
    !/^#/ && NF == 2 && ($2 in wanted) { sub(/%/, "", $1); n++; share[n] = $1; total += $1; who[n] = $2 }
    END { for (i = 1; i <= n; i++) printf "%6.2f%%  %s\n", 100 * share[i] / total, who[i] }' <<<"$text"
}

# The commit measured and what the working tree changed in it.
tree_state() {
  local head changed new
  head=$(git -C "$root" log -1 --format='%h (%s)' 2>/dev/null || echo unknown)
  changed=$(git -C "$root" diff --name-only HEAD -- . ':!docs/performance.md' 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  new=$(git -C "$root" ls-files --others --exclude-standard 2>/dev/null | wc -l)
  echo "Tree: commit $head${changed:+, with changes to $changed}; $new files not in git."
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
  cmake --build "$build" -j"$jobs" \
    --target busolka redraw_benchmark redraw_timing click_latency startup_time windows_build \
    >"$build/bench-build.log" 2>&1 || { tail -40 "$build/bench-build.log" >&2; exit 1; }
  bench=$build/bench
  exe=$build/windows/busolka.exe
  exe_timing=$build/windows/bench/redraw_timing.exe
  rm -rf "$out" && mkdir -p "$out"
  cut -d' ' -f1-3 /proc/loadavg >"$out/load-at-start"
  date -u '+%Y-%m-%d %H:%M UTC' >"$out/date"
  tree_state >"$out/tree"
  local load
  read -r load _ <"$out/load-at-start"
  if awk "BEGIN { exit !($load > $jobs / 4) }"; then
    echo "warning: the load average is $load on $jobs cores; the figures will be noisy" >&2
  fi

  export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    step "Wine prefix"
    wineboot -i >"$out/wineboot.log" 2>&1
  fi
  # Wine's server and services stay up for the whole run, so every Windows
  # program starts as it does after the first one of a session.
  wineserver -p 2>/dev/null || true  # one may already run for this prefix
  trap 'wineserver -k 2>/dev/null || true' EXIT

  step "redraw under Google Benchmark: ours, and one fill of the surface"
  # Repetitions of all cases interleaved at random, so that a slow spell of
  # the machine spreads over the cases instead of falling on one.
  "$bench/redraw_benchmark" --summary "$out/gbench.txt" --benchmark_repetitions=$gb_repetitions --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true >"$out/gbench.log" 2>&1 ||
    { cat "$out/gbench.log" >&2; exit 1; }
  step "redraw under our runner: ours, then Windows' GDI under Wine, case by case"
  # Each case under Wine right after ours, so that both see the same machine.
  for c in abacus about fill; do
    for s in "${sizes[@]}"; do
      "$bench/redraw_timing" --filter "$c/$s" "${runner_options[@]}" >>"$out/timing_ours.txt"
      wine "$exe_timing" --filter "$c/$s" "${runner_options[@]}" 2>>"$out/timing_wine.log" |
        tr -d '\r' >>"$out/timing_wine.txt"
    done
  done
  step "click to screen under Xvfb"
  "$bench/click_latency" --program "$build/busolka" --clicks 500 --screen 1920x1080 >"$out/click.txt"
  # The same logical window, shown at display scale 2, and drawn at 3840x2160 itself.
  "$bench/click_latency" --program "$build/busolka" --clicks 300 --screen 3840x2160 --scale 2 >"$out/click_scaled.txt"
  "$bench/click_latency" --program "$build/busolka" --clicks 300 --screen 3840x2160 --scale 1 >"$out/click_4k.txt"
  step "start-up"
  "$bench/startup_time" --mode headless --program "$build/busolka" --runs 20 >"$out/startup.txt"
  "$bench/startup_time" --mode x11 --detect present --program "$build/busolka" --runs 20 >>"$out/startup.txt"
  "$bench/startup_time" --mode x11 --detect screen --program "$build/busolka" --runs 20 >>"$out/startup.txt"
  "$bench/startup_time" --mode wine --wine "$(command -v wine)" --program "$exe" --runs 10 >>"$out/startup.txt"

  if [[ -n $profile ]] && command -v perf >/dev/null &&
    perf record -q -e cpu-clock -o "$out/perf.check" true >/dev/null 2>&1; then
    step "profiles"
    rm -f "$out/perf.check"
    perf record -q -e cpu-clock -F 5000 -g -o "$out/perf.redraw" -- "$bench/redraw_benchmark" \
      --benchmark_filter='abacus/3840x2160' --benchmark_min_time=1 >/dev/null 2>&1
    perf record -q -a -e cpu-clock -F 5000 -g -o "$out/perf.click" -- "$bench/click_latency" \
      --program "$build/busolka" --clicks 300 --screen 1920x1080 >/dev/null 2>&1
    perf record -q -e cpu-clock -F 5000 -g -o "$out/perf.startup" -- "$bench/startup_time" --mode headless \
      --program "$build/busolka" --runs 20 >/dev/null 2>&1
  fi
  cut -d' ' -f1-3 /proc/loadavg >"$out/load-at-end"
}

if [[ -n $run ]]; then measure; fi
profiles=
if [[ -f $out/perf.redraw ]]; then profiles=1; fi

# Reading the results.
gb() { awk -v n="$1" -v a="$2" -v k="$3" '$1 == n && $2 == a { for (i = 3; i < NF; i += 2) if ($i == k) print $(i + 1) }' "$out/gbench.txt"; }
timing() { awk -v n="$2" -v k="$3" '$1 == "case" && $2 == n { for (i = 3; i < NF; i += 2) if ($i == k) print $(i + 1) }' "$1"; }
line_field() { awk -v m="$2" -v d="$3" -v k="$4" '$3 == m && $5 == d { for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$1"; }
click() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "${2:-$out/click.txt}"; }
click_ms() { calc "%.2f" "$(click "$1" "$2") / 1000"; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "**missed**"; fi; }

labels=("800×600" "1920×1080" "3840×2160")
header="| | ${labels[0]} | ${labels[1]} | ${labels[2]} |"
rule="|---|---:|---:|---:|"

row() {  # label, then a command printing the cell for a size
  local label=$1 s cells=
  shift
  for s in "${sizes[@]}"; do cells+=" $("$@" "$s") |"; done
  echo "| $label |$cells"
}
us() { calc "%.0f" "$1 / 1000"; }
gb_us() { us "$(gb "$1/$2" median real_ns)"; }
gb_spread() { calc "%.1f%%" "100 * $(gb "$1/$2" stddev real_ns) / $(gb "$1/$2" mean real_ns)"; }
gb_rate() { calc "%.0f" "$(gb "$1/$2" median items_per_second)"; }
gb_ratio() { calc "%.2f" "$(gb "$1/$2" median real_ns) / $(gb "fill/$2" median real_ns)"; }
run_us() { us "$(timing "$out/timing_$1.txt" "$2/$3" median_ns)"; }
wine_ratio() { calc "%.2f" "$(timing "$out/timing_ours.txt" "$1/$2" median_ns) / $(timing "$out/timing_wine.txt" "$1/$2" median_ns)"; }
same_pixels() {
  [[ $(timing "$out/timing_ours.txt" "$1/$2" hash) == "$(timing "$out/timing_wine.txt" "$1/$2" hash)" ]] && echo yes || echo "**no**"
}

fill4k=$(gb fill/3840x2160 median real_ns)
redraw4k=$(gb abacus/3840x2160 median real_ns)
limit_ratio=$(calc "%.2f" "$redraw4k / $fill4k")
worst_wine=0
for s in "${sizes[@]}"; do
  r=$(wine_ratio abacus "$s")
  worst_wine=$(calc "%.2f" "($r > $worst_wine) ? $r : $worst_wine")
done
click_median=$(calc "%.2f" "$(click median_us) / 1000")
click_p99=$(calc "%.2f" "$(click p99_us) / 1000")
headless_ms=$(line_field "$out/startup.txt" headless exit median_ms)
x11_ms=$(line_field "$out/startup.txt" x11 present median_ms)
x11_screen_ms=$(line_field "$out/startup.txt" x11 screen median_ms)
wine_ms=$(line_field "$out/startup.txt" wine screen median_ms)
mb() { calc "%.1f" "$1 / 1024"; }
# The framebuffer of the window's client area as it opens, as the x11 run logged it.
frame=$(line_field "$out/startup.txt" x11 present frame)
frame_kb=$(( ${frame%x*} * ${frame#*x} * 4 / 1024 ))
headless_rss=$(line_field "$out/startup.txt" headless exit rss_kb)
x11_rss=$(line_field "$out/startup.txt" x11 present rss_kb)
wine_rss=$(line_field "$out/startup.txt" wine screen rss_kb)
worst_rss=$(( headless_rss > x11_rss ? headless_rss : x11_rss ))

table() {
  echo "## Ratios"
  echo
  echo "$header"
  echo "$rule"
  row "abacus redraw ÷ one fill of the surface" gb_ratio abacus
  row "about page ÷ one fill of the surface" gb_ratio about
  row "our abacus redraw ÷ Wine's GDI" wine_ratio abacus
  row "our about page ÷ Wine's GDI" wine_ratio about
  row "control: our fill ÷ Wine's fill" wine_ratio fill
  echo
  echo "| Target | Measured | |"
  echo "|---|---:|---|"
  echo "| redraw at 3840×2160 ≤ 1.5 × one fill | $limit_ratio × | $(verdict "$limit_ratio <= 1.5") |"
  echo "| redraw ÷ Wine's GDI < 1 at every size | worst $worst_wine | $(verdict "$worst_wine < 1") |"
  echo "| click to screen at 1920×1080, median < 4 ms | $click_median ms | $(verdict "$click_median < 4") |"
  echo "| click to screen at 1920×1080, 99th percentile < 8 ms | $click_p99 ms | $(verdict "$click_p99 < 8") |"
  echo "| start to first frame, headless < 30 ms | $headless_ms ms | $(verdict "$headless_ms < 30") |"
  echo "| peak resident memory at 1024×768 < 16 MB on top of the framebuffer | $(mb $(( worst_rss - frame_kb ))) MB | $(verdict "$worst_rss - $frame_kb < 16 * 1024") |"
}

summaries() {
  echo "- The abacus redraw at 3840×2160 takes $limit_ratio times as long as one fill of its surface."
  echo "- Our redraw takes $(wine_ratio abacus 800x600), $(wine_ratio abacus 1920x1080) and" \
       "$(wine_ratio abacus 3840x2160) times as long as Windows' GDI under Wine at 800×600, 1920×1080 and 3840×2160."
  echo "- A click shows on the X server after $click_median ms in the median and $click_p99 ms at the 99th percentile."
  echo "- The program starts to its first frame in $headless_ms ms headless and $x11_ms ms under Xvfb" \
       "($x11_screen_ms ms watching the screen, as for Wine); busolka.exe under Wine takes $wine_ms ms."
  echo "- At start-up the program holds $(mb "$worst_rss") MB at its peak, $(mb $(( worst_rss - frame_kb ))) MB" \
       "besides its ${frame} framebuffer; busolka.exe under Wine holds $(mb "$wine_rss") MB."
}

details() {
  echo "## Redraw"
  echo
  echo "Google Benchmark, our layer, the median of $gb_repetitions repetitions interleaved at random"
  echo "(µs per drawing, drawings per second):"
  echo
  echo "$header"
  echo "$rule"
  row "abacus, µs" gb_us abacus
  row "abacus, drawings/s" gb_rate abacus
  row "about page, µs" gb_us about
  row "about page, drawings/s" gb_rate about
  row "one fill of the surface, µs" gb_us fill
  row "abacus, standard deviation ÷ mean" gb_spread abacus
  row "one fill, standard deviation ÷ mean" gb_spread fill
  echo
  echo "Our own runner, the same source in both builds, each case under Wine right after ours; the median of"
  echo "$runner_repetitions samples of at least $runner_sample_ms ms each (µs per drawing):"
  echo
  echo "$header"
  echo "$rule"
  row "abacus, ours" run_us ours abacus
  row "abacus, Windows' GDI under Wine" run_us wine abacus
  row "abacus, the same pixels" same_pixels abacus
  row "about page, ours" run_us ours about
  row "about page, Windows' GDI under Wine" run_us wine about
  row "about page, the same pixels" same_pixels about
  row "one fill, ours" run_us ours fill
  row "one fill, under Wine" run_us wine fill
  echo
  echo "## Click to screen"
  echo
  echo "Xvfb at 1920×1080, the window filling the screen, $(click clicks) clicks made with $(click input)," \
       "presenting through MIT-SHM: $( [[ $(click shm) == 1 ]] && echo yes || echo no)."
  echo "From just before the press to the return of XSync after the program's present."
  echo
  echo "| Median | 99th percentile | Slowest | Fastest | Rectangles a present | Pixels a present |"
  echo "|---:|---:|---:|---:|---:|---:|"
  echo "| $click_median ms | $click_p99 ms | $(calc "%.2f" "$(click max_us) / 1000") ms |" \
       "$(calc "%.2f" "$(click min_us) / 1000") ms | $(click rects_median) | $(click pixels_median) |"
  echo
  echo "### At display scale 2"
  echo
  echo "Xvfb at 3840×2160. At scale 2 the program draws its 1920×1080 logical window and the x11 backend"
  echo "enlarges each present 2× by nearest neighbour; at scale 1 it draws all 3840×2160 pixels itself."
  echo
  echo "| Window | Median | 99th percentile | Pixels a present (X image) |"
  echo "|---|---:|---:|---:|"
  echo "| 1920×1080 at scale 1 (above) | $click_median ms | $click_p99 ms | $(click pixels_median) |"
  echo "| 1920×1080 shown at scale 2 | $(click_ms median_us "$out/click_scaled.txt") ms | $(click_ms p99_us "$out/click_scaled.txt") ms |" \
       "$(click pixels_median "$out/click_scaled.txt") |"
  echo "| 3840×2160 at scale 1 | $(click_ms median_us "$out/click_4k.txt") ms | $(click_ms p99_us "$out/click_4k.txt") ms |" \
       "$(click pixels_median "$out/click_4k.txt") |"
  echo
  echo "## Start-up"
  echo
  echo "From just before the process is forked to the first frame, on a 1024×768 screen; the median of the runs"
  echo "after one warm-up run. Peak resident set as \`wait4\` reports it (the figure of GNU \`time -v\`)."
  echo
  echo "| Program | To | Median | Fastest | Slowest | Peak resident set |"
  echo "|---|---|---:|---:|---:|---:|"
  startup_row "headless" headless exit "the first wait for input, and the exit"
  startup_row "x11 under Xvfb" x11 present "the first present, through XSync"
  startup_row "x11 under Xvfb" x11 screen "the screen showing the first picture"
  startup_row "busolka.exe under Wine" wine screen "the screen showing the first picture"
}

startup_row() {
  local f=$out/startup.txt
  echo "| $1 | $4 | $(line_field "$f" "$2" "$3" median_ms) ms | $(line_field "$f" "$2" "$3" min_ms) ms |" \
       "$(line_field "$f" "$2" "$3" max_ms) ms | $(mb "$(line_field "$f" "$2" "$3" rss_kb)") MB |"
}

# For each target missed, where to look.
missed_notes() {
  local notes=()
  awk "BEGIN { exit !($limit_ratio > 1.5) }" &&
    notes+=("The redraw at 3840×2160 misses 1.5 × one fill: see the profile of the redraw below; the clear is
  the fill itself, everything else in it is what the target leaves room for.")
  awk "BEGIN { exit !($worst_wine >= 1) }" &&
    notes+=("Ours is not faster than Wine's GDI at every size: at the largest size both are bound by memory,
  so only fewer trips to memory (not faster drawing calls) would win there.")
  if awk "BEGIN { exit !($click_median >= 4 || $click_p99 >= 8) }"; then
    local note="Click to screen misses its target" top=
    [[ -z $profiles ]] || top=$(share_of "$out/perf.click" busolka dso,sym | awk 'NR == 1 { print $1, $NF }')
    [[ -z $top ]] || note+="; during the clicks the program spent ${top%% *} of its time in ${top#* }"
    notes+=("$note: see below how the work splits between the program and the X server.")
  fi
  awk "BEGIN { exit !($headless_ms >= 30) }" && notes+=("Start-up misses 30 ms: see the libraries of the start-up profile.")
  [[ ${#notes[@]} -gt 0 ]] || return 0
  echo
  echo "Targets missed in this run:"
  echo
  local n
  for n in "${notes[@]}"; do echo "- $n"; done
}

bounds() {
  cat <<EOF
## What bounds each figure

- **Redraw against one fill.** The clear writes every pixel of the drawing area, so no redraw can beat
  one fill of the surface; what the frame, the beads and the readout paint comes on top. At 3840×2160 the
  surface ($(calc "%.0f" "3840 * 2160 * 4 / 1048576") MiB) is larger than the last-level cache, so the clear's fill waits: each
  row is written just before the first span drawn over it, so that the beads land in lines already in the
  cache, and the rows nothing is drawn over are streamed past the cache at the end, as one large memset
  would. What stays above one fill is the rows written through the cache (those under the beads, about half)
  and the drawing over them. Below 16 MB the fill is written at once and the surface stays in the cache; the
  drawing calls themselves (polygon edges, spans, lines, the readout's strokes) then dominate, hence the
  higher ratios.
- **Ours against Wine.** Both builds make the same calls and draw the same pixels (compared by hash above);
  Wine's GDI draws DIB sections in the process, so the ratio is the two rasterizers' cost alone, each with
  the C library of its build for the plain fills (the control row).
- **Click to screen.** The press travelling through the X server to the program, the redraw of the whole
  drawing area at 1920×1080, the present (in this tree: comparing the drawing with what was presented last,
  then sending the rows that changed), the server copying those out of shared memory, and the XSync round
  trip that tells the program the server has them.
- **Start-up.** Mostly not drawing: the kernel's exec and the mapping and first touches of the shared
  libraries and of the framebuffer, the dynamic loader, and fontconfig reading its XML configuration for the
  buttons' font. busolka.exe under Wine spends its time in Wine's own start (loader, DLLs, the display driver).
- **Memory.** The shared libraries' resident pages (libc, libstdc++, X11, fontconfig, FreeType) and the font,
  then the framebuffer and, for x11, the copy of what was presented that lets a present send only changes.
EOF
  missed_notes
  [[ -n $profiles ]] || return 0
  echo
  echo "Profiles made in this run (perf, cpu-clock samples), each the share of that process's samples."
  echo
  echo "The abacus redraw at 3840×2160, the functions:"
  echo
  echo '```'
  share_of "$out/perf.redraw" redraw_benchmark dso,sym
  echo '```'
  echo
  echo "300 clicks at 1920×1080, the whole machine; how the work splits between the three processes:"
  echo
  echo '```'
  split_between "$out/perf.click" busolka Xvfb click_latency
  echo '```'
  echo
  echo "The program during those clicks, the functions:"
  echo
  echo '```'
  share_of "$out/perf.click" busolka dso,sym
  echo '```'
  echo
  echo "The X server during those clicks (its own start included), the libraries:"
  echo
  echo '```'
  share_of "$out/perf.click" Xvfb dso
  echo '```'
  echo
  echo "20 headless start-ups, the libraries:"
  echo
  echo '```'
  share_of "$out/perf.startup" busolka dso
  echo '```'
}

machine() {
  local model
  model=$(lscpu 2>/dev/null | sed -n 's/^Model name:[[:space:]]*//p' | head -1)
  echo "Measured by \`scripts/bench.sh\` on $(cat "$out/date"): ${model:-unknown CPU}," \
       "$(nproc) cores, Linux $(uname -r); load average $(cat "$out/load-at-start") at the start of the run," \
       "$(cat "$out/load-at-end") at the end."
  echo
  cat "$out/tree"
}

report=$out/performance.md
{
  echo "# Performance"
  echo
  machine
  echo
  table
  echo
  summaries
  echo
  details
  echo
  bounds
} >"$report"
cp "$report" "$doc"
echo
table
echo
summaries
echo
echo "Written to docs/performance.md (raw results in $out)."
