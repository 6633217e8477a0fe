#!/usr/bin/env bash
# Plays the real program for a while on the headless backend: random clicks
# on the wires, resizes, the pages and close boxes answered No, and checks
# that it does not grow after the warm-up (a tenth of the time, at least 5 s).
#
#   scripts/soak.sh [SECONDS]      (default 600)
#
# Prints one line of figures: resident memory and open file descriptors
# after the warm-up and at the end. Any growth of resident memory beyond
# BUSOLKA_SOAK_SLACK_KB (default 512) after the warm-up, or of descriptors,
# fails. BUSOLKA_BUILD names the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${BUSOLKA_BUILD:-build}
slack=${BUSOLKA_SOAK_SLACK_KB:-512}
work=${BUSOLKA_SOAK_DIR:-build-soak}
program=$(cd "$build" && pwd)/busolka
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
warmup=$((seconds / 10 > 5 ? seconds / 10 : 5))

# More rounds than the time allows: the program is stopped at the end.
python3 - "$work/soak.script" $((seconds * 6000)) <<'PY'
import random, sys
path, rounds = sys.argv[1], int(sys.argv[2])
rng = random.Random(20261218)
with open(path, "w") as out:
    w, h = 424, 561
    for _ in range(rounds):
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
sample() { # resident kB and open descriptors of the program
    local rss fds
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || rss=
    fds=$(find "/proc/$pid/fd" -mindepth 1 2>/dev/null | wc -l) || fds=
    echo "${rss:-0} ${fds:-0}"
}
sleep "$warmup"
read -r rss0 fds0 < <(sample)
sleep $((seconds - warmup))
read -r rss1 fds1 < <(sample)
alive=yes
kill -0 "$pid" 2>/dev/null || alive=no
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

echo "soak headless: ${seconds} s; resident ${rss0} kB after the ${warmup} s warm-up, ${rss1} kB at the end ($((rss1 - rss0)) kB); descriptors ${fds0}, then ${fds1}; running at the end: $alive"
if [[ $alive != yes || $rss0 -eq 0 || $((rss1 - rss0)) -gt $slack || $fds1 -gt $fds0 ]]; then
    cat "$work/soak.err" >&2
    echo "FAILED: the program grew or stopped (logs in $work)" >&2
    exit 1
fi
