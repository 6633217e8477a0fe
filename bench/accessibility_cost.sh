#!/usr/bin/env bash
# What the accessibility bus costs the program under X11, each start on an
# Xvfb of its own (bench/startup_time): start to first frame, the peak
# resident set at start-up besides the framebuffer (as docs/performance.md
# counts it), and the resident set half a second after the first frame,
# once the program has joined the bus at its first wait. Three sessions,
# interleaved round by round: no session bus, a session bus without
# org.a11y.Bus, and one with the accessibility bus; the medians, and their
# ratios to the first.
# Then, with the bus, how long after the first frame the registry lists the
# program (bench/accessibility_ready.py).
#
#   bench/accessibility_cost.sh [--build DIR] [--rounds N] [--runs N]
#
# Builds busolka and startup_time in a Release tree (build-bench, as
# scripts/bench.sh does). Needs Xvfb, dbus-daemon, at-spi2-core and
# python3-pyatspi, which scripts/install-deps.sh test installs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
rounds=4 runs=5
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--rounds N] [--runs N]" >&2; exit 2 ;;
  esac
done

fail() { echo "accessibility_cost: $*" >&2; exit 1; }
# shellcheck source=../tests/a11y/buses.sh
source tests/a11y/buses.sh
for tool in Xvfb dbus-daemon dbus-send "$A11Y_LAUNCHER"; do
  command -v "$tool" >/dev/null || fail "needs $tool (scripts/install-deps.sh test)"
done

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUSOLKA_BENCH=ON \
  >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" --target busolka startup_time >"$build/bench-build.log" 2>&1 ||
  { tail -40 "$build/bench-build.log" >&2; exit 1; }
program=$build/busolka

out=$build/accessibility-cost
rm -rf "$out" && mkdir -p "$out"
runtime=$(mktemp -d /tmp/busolka-a11y-cost.XXXXXX)
plain_pid= a11y_bus_pid= launcher_pid= xvfb_pid=
cleanup() {
  for pid in $xvfb_pid $launcher_pid $a11y_bus_pid $plain_pid; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Each session its own runtime directory: the first stays empty, so that
# nothing finds a bus in it.
for session in none plain a11y; do mkdir -m 0700 "$runtime/$session"; done
start_session_bus "$runtime/plain"
plain_bus=$DBUS_SESSION_BUS_ADDRESS plain_pid=$bus_pid
export XDG_RUNTIME_DIR=$runtime/a11y
start_session_bus "$runtime/a11y"
a11y_bus=$DBUS_SESSION_BUS_ADDRESS a11y_bus_pid=$bus_pid
start_a11y_bus
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR

in_session() {
  local session=$1
  shift
  case $session in
    none) env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime/none" "$@" ;;
    plain) env DBUS_SESSION_BUS_ADDRESS="$plain_bus" XDG_RUNTIME_DIR="$runtime/plain" "$@" ;;
    a11y) env DBUS_SESSION_BUS_ADDRESS="$a11y_bus" XDG_RUNTIME_DIR="$runtime/a11y" "$@" ;;
  esac
}

for round in $(seq "$rounds"); do
  printf 'round %s of %s\n' "$round" "$rounds" >&2
  for session in none plain a11y; do
    in_session "$session" "$build/bench/startup_time" --mode x11 --detect present --program "$program" \
      --runs "$runs" --settle 500 >>"$out/$session.jsonl"
  done
done

# shellcheck source=../tests/support/xvfb.sh
source tests/support/xvfb.sh
start_xvfb
in_session a11y /usr/bin/python3 bench/accessibility_ready.py --program "$program" --runs 10 >"$out/ready.jsonl"

/usr/bin/python3 - "$out" "$rounds" "$runs" <<'EOF'
import json, statistics, sys
out, rounds, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
names = {"none": "no session bus", "plain": "a session bus, no org.a11y.Bus", "a11y": "the accessibility bus"}
rows = {}
for session in names:
    records = [json.loads(line) for line in open(f"{out}/{session}.jsonl")]
    # x11 keeps one whole-window framebuffer.
    w, h = map(int, records[0]["frame"].split("x"))
    framebuffer_mb = w * h * 4 / 1024 / 1024
    rows[session] = [statistics.median(r["median_ms"] for r in records),
                     statistics.median(r["rss_kb"] for r in records) / 1024 - framebuffer_mb,
                     statistics.median(r["settled_rss_kb"] for r in records) / 1024 - framebuffer_mb]
base = rows["none"]
print(f"Under X11 (Xvfb), {rounds} rounds of {runs} starts in each session, interleaved; the median of the rounds' "
      "medians, and its ratio to no session bus. Memory besides the one framebuffer: the peak resident set at "
      "start-up, and the resident set 0.5 s after the first frame, once the program has joined the bus.\n")
print("| Session | Start to first frame | Ratio | Peak resident set | Ratio | Resident after 0.5 s | Ratio |")
print("|---|---:|---:|---:|---:|---:|---:|")
for session, label in names.items():
    ms, peak, settled = rows[session]
    print(f"| {label} | {ms:.2f} ms | {ms / base[0]:.2f} | {peak:.2f} MB | {peak / base[1]:.2f} | "
          f"{settled:.2f} MB | {settled / base[2]:.2f} |")
ready = json.loads(open(f"{out}/ready.jsonl").readline())
print(f"\nWith the accessibility bus, the registry lists the program {ready['frame_to_registry_ms']:.1f} ms after its "
      f"first frame ({ready['registry_ms']:.1f} ms after the start; median of {ready['runs']} runs).")
EOF
echo "Results in $out." >&2
