#!/usr/bin/env bash
# Plays the real program for a while (random clicks on the wires, resizes,
# the pages and close boxes answered No) and checks that it does not grow
# after the warm-up (a tenth of the time, at least 5 s).
#
#   scripts/soak.sh [--x11] [SECONDS]      (default 600)
#
# Headless, a generated script plays it; with --x11 (or
# BUSOLKA_SOAK_BACKEND=x11) it runs on an Xvfb of its own, played through
# XTest by x11_soak_player, which waits for the program after every step.
# Either way the program is sampled only in one state: the start size, no
# box open, all drawn, the player holding still (the script's `hold`, or
# the player's hold file). The first sample after the warm-up and the first
# after SECONDS are compared: resident memory, open descriptors, the layer's
# counts (window records, DCs, pens, brushes, bitmaps) and, on X11, the
# resources the program holds on the server by type.
#
# Prints one line of figures. Growth of resident memory beyond
# BUSOLKA_SOAK_SLACK_KB (default 512), or of any count, fails.
# BUSOLKA_BUILD names the build folder (default build), BUSOLKA_SOAK_DIR
# the folder of logs (default build-soak, or build-soak-x11);
# BUSOLKA_SOAK_PROGRAM another program (the tests' stand-in).
set -euo pipefail
cd "$(dirname "$0")/.."
backend=${BUSOLKA_SOAK_BACKEND:-headless}
if [[ ${1:-} == --x11 ]]; then
    backend=x11
    shift
fi
seconds=${1:-600}
build=${BUSOLKA_BUILD:-build}
slack=${BUSOLKA_SOAK_SLACK_KB:-512}
suffix=
[[ $backend == headless ]] || suffix=-$backend
work=${BUSOLKA_SOAK_DIR:-build-soak$suffix}
program=${BUSOLKA_SOAK_PROGRAM:-$(cd "$build" && pwd)/busolka}
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
warmup=$((seconds / 10 > 5 ? seconds / 10 : 5))
hold=$work/hold
pid= player_pid= xvfb_pid=

cleanup() {
    for p in $player_pid $pid; do kill "$p" 2>/dev/null || true; done
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
}
trap cleanup EXIT

case $backend in
headless)
    # More rounds than the time allows, with room for a fast machine (a round
    # takes about 100 us on a quiet one here): the program is stopped at the end.
    # Every 2000 rounds it returns to the start size and holds.
    python3 - "$work/soak.script" $((seconds * 20000)) "$hold" <<'PY'
import random, sys
path, rounds, hold = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rng = random.Random(20261218)
with open(path, "w") as out:
    w, h = 424, 561
    for i in range(rounds):
        if i % 2000 == 0:
            w, h = 424, 561
            out.write(f"resize {w} {h}\nhold {hold}\n")
        kind = rng.randrange(20)
        if kind < 12:
            out.write(f"click {rng.randrange(w)} {rng.randrange(30, max(31, h))}\n")
        elif kind < 15:
            w, h = rng.choice([(424, 561), (800, 600), (640, 480), (300, 200), (1024, 700)])
            out.write(f"resize {w} {h}\n")
        elif kind < 18:
            third = max(1, (w - 1) // 3)
            out.write(f"click {third * rng.randrange(3) + third // 2} 15\n")
        else:
            out.write("close\nanswer no\n")
PY
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT="$work/soak.script" "$program" 2>"$work/soak.err" &
    pid=$!
    ;;
x11)
    player=$(cd "$build" && pwd)/tests/x11/x11_soak_player
    [[ -x $player ]] || { echo "no $player: build with libxtst-dev, libxdamage-dev and libxres-dev" >&2; exit 1; }
    out=$work
    # shellcheck source=../tests/support/xvfb.sh
    source tests/support/xvfb.sh
    # Room for the largest size the player gives the window.
    SCREEN=1280x800 start_xvfb
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 BUSOLKA_COUNTS_FILE="$work/counts" \
        "$program" >"$work/program.log" 2>"$work/soak.err" &
    pid=$!
    every=$((warmup / 2 > 3 ? warmup / 2 : 3))
    "$player" "$pid" "$work/counts" "$hold" "$every" >"$work/player.log" 2>&1 &
    player_pid=$!
    ;;
*)
    echo "unknown backend $backend (headless or x11)" >&2
    exit 2
    ;;
esac

# Waits for the next hold, samples the program in it and lets it go on:
# sets taken to "RSS FDS name count name count ..." or returns 1 if the
# program or its player stopped.
take_hold() {
    local rss fds
    while [[ ! -s $hold ]]; do
        kill -0 "$pid" 2>/dev/null || return 1
        [[ -z $player_pid ]] || kill -0 "$player_pid" 2>/dev/null || return 1
        sleep 0.02
    done
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || rss=0
    fds=$(find "/proc/$pid/fd" -mindepth 1 2>/dev/null | wc -l) || fds=0
    taken="${rss:-0} ${fds:-0} $(cat "$hold")"
    rm -f "$hold"
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
start=$(now_ms)
first= last= alive=yes holds=0
while :; do
    if ! take_hold; then
        alive=no
        break
    fi
    holds=$((holds + 1))
    elapsed=$(($(now_ms) - start))
    if [[ -z $first ]]; then
        [[ $elapsed -ge $((warmup * 1000)) ]] && first=$taken
    elif [[ $elapsed -ge $((seconds * 1000)) ]]; then
        last=$taken
        break
    fi
done
took=$((($(now_ms) - start) / 1000))
if [[ $backend == headless ]]; then
    played="about $(((holds - 1) * 2000)) rounds"
else
    played=$(tail -n 1 "$work/player.log")
fi

# Compares the two samples field by field.
read -r rss0 fds0 counts0 <<<"${first:-0 0}"
read -r rss1 fds1 counts1 <<<"${last:-0 0}"
declare -A before=()
set -- $counts0
while [[ $# -ge 2 ]]; do before[$1]=$2; shift 2; done
grown= layer= xres=
set -- $counts1
while [[ $# -ge 2 ]]; do
    figure="$1 ${before[$1]:-?}->$2"
    if [[ $1 == x-* ]]; then xres+=" ${figure#x-}"; else layer+=" $figure"; fi
    [[ ${before[$1]:-0} -ge $2 ]] || grown+=" $1"
    shift 2
done
[[ $((rss1 - rss0)) -le $slack ]] || grown+=" resident"
[[ $fds1 -le $fds0 ]] || grown+=" descriptors"

echo "soak $backend: ${took} s, ${holds} samples; resident ${rss0} kB after the ${warmup} s warm-up, ${rss1} kB at the end ($((rss1 - rss0)) kB);" \
    "descriptors ${fds0}, then ${fds1}; layer${layer:- none}${xres:+; X$xres}; running at the end: $alive; ${played}"
if [[ $alive != yes || -z $first || -z $last || -n $grown ]]; then
    [[ -n $grown ]] && echo "grew:$grown" >&2
    cat "$work/soak.err" >&2
    [[ -s $work/player.log ]] && cat "$work/player.log" >&2
    echo "FAILED: the program grew or stopped (logs in $work)" >&2
    exit 1
fi
