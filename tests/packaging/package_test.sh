#!/bin/bash
# Builds the packages and checks them as a user would get them: the Debian
# package unpacked with dpkg -x into a clean folder, its files listed, its
# desktop entry and metainfo validated, its binary run once; the Windows zip
# listed.
#
#   package_test.sh BUILD_DIR WORK_DIR X11(ON|OFF) [WINDOWS_BUILD_DIR]
set -euo pipefail
build=$1 work=$2 x11=$3 windows=${4:-}
rm -rf "$work" && mkdir -p "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" > "$work/cpack-deb.log" 2>&1 ||
    { cat "$work/cpack-deb.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/deb/busolka_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
libraries=(libc6 libpng16-16 libfreetype6 libfontconfig1)
[[ $x11 == ON ]] && libraries+=(libx11-6 libxext6)
for lib in "${libraries[@]}"; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg -x "$deb" "$root"
app=example.busolka.Busolka
for file in usr/bin/busolka usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
    usr/share/man/man1/busolka.1 usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$app.png; do
    [[ -s $root/$file ]] || fail "the package lacks $file"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" > "$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q '^StartupWMClass=Busolka$' "$root/usr/share/applications/$app.desktop" || fail "StartupWMClass"

# The installed binary, once, on the headless backend.
printf 'click 334 224\nshot %s\nquit 0\n' "$work/installed.png" > "$work/session.script"
BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT="$work/session.script" "$root/usr/bin/busolka" || fail "the installed binary exited $?"
[[ -s $work/installed.png ]] || fail "the installed binary wrote no picture"

summary="deb: $(basename "$deb"), $(dpkg-deb -c "$deb" | grep -vc '/$') files, Depends: $depends"
if [[ -n $windows ]]; then
    cpack --config "$windows/CPackConfig.cmake" -G ZIP -B "$work/zip" > "$work/cpack-zip.log" 2>&1 ||
        { cat "$work/cpack-zip.log" >&2; fail "cpack -G ZIP"; }
    zip=$(ls "$work"/zip/busolka-*.zip)
    listing=$(cd "$work/zip" && cmake -E tar tf "$zip")
    for file in busolka.exe readme.txt; do
        grep -q "/$file\$" <<< "$listing" || fail "the zip lacks $file"
    done
    (cd "$work/zip" && cmake -E tar xf "$zip")
    readme=$(ls "$work"/zip/busolka-*/readme.txt)
    grep -q 'Русские счёты' "$readme" && grep -q 'A Russian abacus' "$readme" || fail "the read-me is not in Russian and English"
    summary+="; zip: $(basename "$zip") with $(wc -l <<< "$listing") files"
fi
echo "packages: $summary"
