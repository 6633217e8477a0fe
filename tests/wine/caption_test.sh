#!/bin/bash
# Draws the caption buttons with Windows' DrawFrameControl under Wine and
# with ours, and compares them pixel for pixel.
#
#   caption_test.sh --wine WINE --probe EXE --compare PROGRAM --out DIR
#
# WINEPREFIX comes from ctest, with the wine server to this test alone.
set -u

wine='' probe='' compare='' out=''
while [[ $# -gt 0 ]]; do
    case $1 in
    --wine) wine=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --compare) compare=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
rm -rf "$out" && mkdir -p "$out/wine" || exit 2
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

# Wine draws the glyphs from its own Marlett, which Debian's Wine installs
# where it does not look; the probe loads it for its own run.
font="$(dirname "$(readlink -f "$wine")")/../share/wine/fonts/marlett.ttf"
[[ -f $font ]] || fail "Wine's Marlett font is not at $font"
# Windows draws these glyphs unsmoothed. Without a display Wine takes its
# smoothing from fontconfig, so the probe gets a configuration that turns it
# off; with one it would take the X server's resources instead.
cat >"$out/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
  <match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
</fontconfig>
CONF
env -u DISPLAY -u WAYLAND_DISPLAY FONTCONFIG_FILE="$out/fonts.conf" \
    timeout 60 "$wine" "$probe" "$out/wine" "$font" >"$out/wine.log" 2>&1 ||
    fail "$probe under Wine failed: $(cat "$out/wine.log")"
"$compare" "$out/wine" "$out"
