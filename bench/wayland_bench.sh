#!/bin/bash
# Start and click latency under a headless sway of its own (see
# bench/wayland_latency.cpp); prints its two lines.
#
#   wayland_bench.sh --latency WAYLAND_LATENCY --program BUSOLKA [--clicks N] [--runs N] [--size WxH] [--scale N]
set -u
latency= program= clicks=200 runs=10 size=1920x1080 scale=1
while [[ $# -gt 0 ]]; do
    case $1 in
    --latency) latency=$2 ;;
    --program) program=$2 ;;
    --clicks) clicks=$2 ;;
    --runs) runs=$2 ;;
    --size) size=$2 ;;
    --scale) scale=$2 ;;
    *) echo "wayland_bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
command -v sway >/dev/null || { echo "skipped: no sway here"; exit 77; }
out=$(mktemp -d /tmp/bench_wayland.XXXXXX) || exit 2
comp_pid= runtime=
cleanup() {
    [[ -n $comp_pid ]] && kill -TERM "$comp_pid" 2>/dev/null
    wait 2>/dev/null
    [[ -n ${KEEP-} ]] || rm -rf "$out"; rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../tests/wayland/sway.sh
source "$(dirname "$0")/../tests/wayland/sway.sh"
start_sway_compositor "$scale" "$size"
chmod 0777 "$out"
"$latency" --program "$program" --width "${size%x*}" --height "${size#*x}" --scale "$scale" --clicks "$clicks" --runs "$runs" --log "$out"
