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
# shellcheck source=../wine/wine_session.sh
source "$(dirname "$0")/../wine/wine_session.sh"
wine_idle
start_xvfb
"$compare" --ours "$ours" --windows "$windows" --wine "$wine" --out "$out/mismatches" --each "gdi window"
