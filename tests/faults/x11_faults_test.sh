#!/bin/bash
# The real program on an X server of its own (Xvfb), played through the
# server by x11_player.
#
#   x11_faults_test.sh PROGRAM PLAYER OUT_DIR CASE
#
#   burst [COUNT]
#       COUNT clicks (10,000) sent at once: the program must handle every one,
#       and end showing what the same clicks give on the headless backend,
#       which is also what the burst's set clicks alone give
#   closing [ROUNDS]
#       asks to close twice at once and answers No, ROUNDS times (200): one
#       Exit box must come each time, and the program must not grow with
#       every box it closes
set -u
program=${1:?program} player=${2:?x11_player} out=${3:?folder} test_case=${4:?case}
shift 4
rm -rf "$out" && mkdir -p "$out" || exit 2
xvfb_pid= prog_pid=

cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"

# Sets window, width and height.
start_program() {
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT "$program" >"$out/program.log" 2>&1 &
    prog_pid=$!
    read -r window width height < <("$player" find "$prog_pid") || fail "no window of the program appeared"
}

resident_kb() {
    local kb
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$prog_pid/status")
    [[ -n $kb ]] || fail "cannot read the program's resident size"
    echo "$kb"
}

# The headless backend plays the clicks of a file from the same start.
headless_picture() {
    local name=$1
    { sed 's/^/click /' "$out/$name.txt"; echo "shot $out/$name.png"; echo "quit 0"; } >"$out/$name.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/$name.script timeout 60 "$program" >"$out/$name.log" 2>&1 ||
        fail "the headless run of $name failed: $(cat "$out/$name.log")"
}

case_burst() {
    local count=${1:-10000}
    "$player" plan "$count" "$out/burst.txt" "$out/sets.txt" || fail "cannot plan the burst"
    headless_picture burst
    headless_picture sets
    cmp -s "$out/burst.png" "$out/sets.png" || fail "headless, the burst does not end as its set clicks do"
    start_xvfb
    start_program
    [[ "$width $height" == "424 561" ]] || fail "the window's client area is ${width}x$height, not 424x561"
    "$player" send "$window" "$out/burst.txt" || fail "cannot send the burst"
    "$player" expect "$window" "$out/burst.png" "$out/x11.png" 60 ||
        fail "the X window does not come to show what the clicks give headless"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended during the burst"
    echo "passed: $count clicks in one burst"
}

case_closing() {
    local rounds=${1:-200} before after
    start_xvfb
    # Under AddressSanitizer freed memory waits in a quarantine, which would
    # count as growth.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
    start_program
    # The first boxes fill the caches of fonts and glyphs.
    "$player" close-no "$window" "$prog_pid" 20 || fail "one Exit box did not come and go"
    before=$(resident_kb)
    "$player" close-no "$window" "$prog_pid" "$rounds" || fail "one Exit box did not come and go"
    after=$(resident_kb)
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after No"
    echo "resident: $before kB, $after kB after $rounds more Exit boxes"
    # A copy of a box's pixels is some 50 kB; the records of its windows are far less.
    (( after - before < 2048 )) || fail "the program grew by $(( after - before )) kB in $rounds Exit boxes"
    echo "passed: $rounds Exit boxes"
}

case $test_case in
burst) case_burst "$@" ;;
closing) case_closing "$@" ;;
*) fail "unknown case $test_case" ;;
esac
! grep -q "X error" "$out/program.log" || fail "the program caused X errors"
