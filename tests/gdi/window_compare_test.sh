#!/bin/bash
# Compares the window scenes, ours on the headless backend against Windows'
# window DC under Wine. Wine makes windows only on a display, so the exe
# runs on an Xvfb of its own.
#
#   window_compare_test.sh --compare GDI_COMPARE --ours PROGRAM --windows EXE --wine WINE --out DIR
#
# WINEPREFIX comes from ctest, with the wine server to this test alone;
# GDI_SEED and GDI_RANDOM_CASES choose the sequences as for gdi_compare.
set -u

compare='' ours='' windows='' wine='' out=''
while [[ $# -gt 0 ]]; do
    case $1 in
    --compare) compare=$2; shift 2 ;;
    --ours) ours=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    --wine) wine=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
rm -rf "$out" && mkdir -p "$out" || exit 2
[[ -n ${WINEPREFIX-} ]] || { echo "FAIL: set WINEPREFIX (ctest sets it to <build>/wine-prefix)" >&2; exit 2; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=''
# Wine's processes go with the server, and its desktop with the display.
cleanup() {
    wineserver -k 2>/dev/null
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
# A server left from the prefix's making would keep a desktop on no display.
timeout 30 wineserver -w || fail "the wine server of $WINEPREFIX did not go idle within 30 s"
start_xvfb
"$compare" --ours "$ours" --windows "$windows" --wine "$wine" --out "$out/mismatches" --each "gdi window"
