#!/bin/bash
# The Windows installer's round trip under Wine, as a user without
# administrator rights gets it: built by CPack's NSIS generator, its first
# page's title read on an X server of its own, installed silently, its
# program, Start menu entry and Apps & features entry checked, then
# uninstalled silently, which must remove all of it. Needs the wine server to
# itself and a ready WINEPREFIX (the wine_prefix fixture).
#
#   installer_test.sh WINE WINDOWS_BUILD_DIR WORK_DIR VERSION
set -euo pipefail
wine=$1 windows=$2 work=$3 version=$4
rm -rf "$work" && mkdir -p "$work"
# No display: a silent install needs none. No menu entries on the host.
unset DISPLAY
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"

fail() { echo "FAIL: $*" >&2; exit 1; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Busolka'
# A Windows path in the prefix as a path here.
unix_path() { "$wine" winepath.exe -u "$1" 2>/dev/null | tr -d '\r\n'; }
windows_var() { "$wine" cmd.exe /c echo "%$1%" 2>/dev/null | tr -d '\r\n'; }
registry() { "$wine" reg.exe query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

cpack --config "$windows/CPackConfig.cmake" -G NSIS -B "$work" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G NSIS"; }
setup=$(ls "$work"/busolka-*.exe)
# 64-bit Wine runs only 64-bit installers: a PE32 one exits 0 and installs nothing.
[[ $(file -b "$setup") == "PE32+ executable (GUI) x86-64"* ]] || fail "the installer is $(file -b "$setup")"

folder=$(unix_path "$(windows_var LOCALAPPDATA)\\Programs\\Busolka")
shortcut=$(unix_path "$(windows_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/Бусолька.lnk
[[ $folder == /* && $shortcut == /* ]] || fail "cannot find the user's folders in the prefix: '$folder', '$shortcut'"
# What an earlier, failed run may have left.
rm -rf "$folder" "$shortcut"
"$wine" reg.exe delete "$key" /f > /dev/null 2>&1 || true

# The title as a window manager shows it: the caption alone, with nothing
# after it (NSIS adds each page's subcaption, which MUI2 makes a space).
out=$work
# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
xvfb_pid='' setup_pid=''
cleanup() {
    if [[ -n $setup_pid ]]; then kill -KILL "$setup_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill -TERM "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb
"$wine" "$setup" > "$work/program.log" 2>&1 &
setup_pid=$!
window=''
for _ in $(seq 120); do
    window=$(xdotool search --name 'Бусольк' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
    sleep 0.25
done
[[ -n $window ]] || fail "the installer showed no window within 30 s"
# The page sets its title once it shows.
sleep 1
title=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ $title == 'Установка программы «Бусолька»' ]] || fail "the installer's title is '$title'"
# The page has been seen; a Wine process can outlive SIGTERM.
kill -KILL "$setup_pid"
wait "$setup_pid" 2>/dev/null || true
kill -TERM "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
setup_pid='' xvfb_pid=''
unset DISPLAY

"$wine" "$setup" /S || fail "the installer exited $?"
for file in busolka.exe readme.txt uninstall.exe; do
    [[ -s $folder/$file ]] || fail "the installer left no $file in $folder"
done
[[ -s $shortcut ]] || fail "no Start menu entry $shortcut"
[[ $(registry DisplayVersion) == "$version" ]] || fail "Apps & features: DisplayVersion '$(registry DisplayVersion)'"
[[ $(registry QuietUninstallString) == *'\uninstall.exe" /S' ]] ||
    fail "Apps & features: QuietUninstallString '$(registry QuietUninstallString)'"
installed=$(ls "$folder" | xargs)

# The uninstaller runs on from a copy of itself in the temporary folder.
"$wine" "$folder/uninstall.exe" /S || fail "the uninstaller exited $?"
start=$SECONDS
while [[ -e $folder ]] && (( SECONDS - start < 30 )); do sleep 0.2; done
[[ ! -e $folder ]] || fail "the uninstaller left $folder: $(ls "$folder")"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start menu entry"
! "$wine" reg.exe query "$key" > /dev/null 2>&1 || fail "the uninstaller left $key"

echo "installer: $(basename "$setup") ($(stat -c %s "$setup") bytes, PE32+) titled '$title' installed $installed" \
     "in %LOCALAPPDATA%\\Programs\\Busolka, the Start menu entry and $key; the uninstaller removed them all"
