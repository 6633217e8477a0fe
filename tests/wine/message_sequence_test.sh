#!/bin/bash
# Runs message_sequence.exe under Wine on an X server of its own and the
# same program on our headless backend, then checks both logs against the
# table of message sequences.
#
#   message_sequence_test.sh --exe EXE --native PROGRAM --check CHECK --out DIR
#
# WINEPREFIX comes from ctest, with the wine server to this test alone.
set -u

exe='' native='' check='' out=''
while [[ $# -gt 0 ]]; do
    case $1 in
    --exe) exe=$2; shift 2 ;;
    --native) native=$2; shift 2 ;;
    --check) check=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
rm -rf "$out" && mkdir -p "$out" || exit 2
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"
start_xvfb
# The pointer starts mid-screen, over the window: its crossing would add
# mouse messages of its own.
xdotool mousemove 1023 767 || fail "xdotool cannot move the pointer"
wine_idle

# Wine's console ends lines with CR LF.
timeout 60 wine "$exe" 2>"$out/wine.err" | tr -d '\r' >"$out/wine.log"
[[ ${PIPESTATUS[0]} == 0 ]] || fail "$exe under Wine failed: $(cat "$out/wine.err")"
BUSOLKA_BACKEND=headless timeout 20 "$native" >"$out/ours.log" 2>"$out/ours.err" ||
    fail "$native on the headless backend failed: $(cat "$out/ours.err")"
"$check" "$out/wine.log" "$out/ours.log"
