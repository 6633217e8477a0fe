#!/bin/bash
# Builds the packages and checks them as a user would get them: the Debian
# package checked by lintian, unpacked with dpkg -x into a clean folder, its
# files listed, its desktop entry and metainfo validated, its binary run once;
# the stripped install; the Windows zip listed.
#
# In the default build (README given) the program's sizes, with its debug
# information and stripped, must be what the README says.
#
#   package_test.sh BUILD_DIR WORK_DIR X11(ON|OFF) README|- [WINDOWS_BUILD_DIR]
set -euo pipefail
build=$1 work=$2 x11=$3 readme=$4 windows=${5:-}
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

# Errors and warnings fail; the I: tags that remain are printed. They are
# the hardening and .comment notes about flags that Debian's own build
# (dpkg-buildflags, dh_strip) would add.
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian"; }
lintian_infos=$(grep -o '^I: busolka: [a-z0-9-]*' "$work/lintian.log" | cut -d' ' -f3 | sort -u | xargs)

root=$work/root
dpkg -x "$deb" "$root"
app=example.busolka.Busolka
for file in usr/bin/busolka usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
    usr/share/man/man1/busolka.1.gz usr/share/doc/busolka/{copyright,changelog.gz} \
    usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$app.png; do
    [[ -s $root/$file ]] || fail "the package lacks $file"
done
# Launcher icons with an alpha channel: the corners beyond the tile are transparent.
for icon in "$root"/usr/share/icons/hicolor/*/apps/$app.png; do
    [[ $(file -b "$icon") == *RGBA* ]] || fail "$icon has no alpha channel: $(file -b "$icon")"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app.metainfo.xml" > "$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
appstream_result=$(tail -n 1 "$work/appstream.log")
# Each release names itself in the changelog, the metainfo and the man page.
version=$(dpkg-deb -f "$deb" Version)
[[ $(zcat "$root/usr/share/doc/busolka/changelog.gz" | head -n 1) == "busolka ($version) "* ]] ||
    fail "the changelog does not begin with version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo has no release $version"
zgrep -q "^\.TH BUSOLKA 1 .*\"Busolka $version\"" "$root/usr/share/man/man1/busolka.1.gz" ||
    fail "the man page does not name version $version"
grep -q '^StartupWMClass=Busolka$' "$root/usr/share/applications/$app.desktop" || fail "StartupWMClass"

# The installed binary, once, on the headless backend.
printf 'click 334 224\nshot %s\nquit 0\n' "$work/installed.png" > "$work/session.script"
BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT="$work/session.script" "$root/usr/bin/busolka" || fail "the installed binary exited $?"
[[ -s $work/installed.png ]] || fail "the installed binary wrote no picture"

# The README's install command gives a stripped program, as the package has.
cmake --install "$build" --strip --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --strip"; }
[[ $(file -b "$work/prefix/bin/busolka") == *", stripped"* ]] || fail "cmake --install --strip left the symbols in"

stripped=$(stat -c %s "$work/prefix/bin/busolka") unstripped=$(stat -c %s "$build/busolka")
if [[ $readme != - ]]; then
    # "the program is about N MB with it and under M KB without"
    figures=$(tr '\n' ' ' < "$readme" | grep -o 'is about [0-9.]* MB with it and under [0-9]* KB without') ||
        fail "the README gives no sizes of the program"
    read -r mb kb <<< "$(sed 's/is about \([0-9.]*\) MB with it and under \([0-9]*\) KB without/\1 \2/' <<< "$figures")"
    # Near enough to tell: within a quarter of the size, a bound at most half as much again.
    awk -v b="$unstripped" -v mb="$mb" 'BEGIN { r = b / (mb * 1e6); exit !(r > 0.75 && r < 1.25) }' ||
        fail "the README says the program is about $mb MB with its debug information; it is $unstripped bytes"
    (( stripped < kb * 1000 && stripped * 3 > kb * 1000 * 2 )) ||
        fail "the README says the stripped program is under $kb KB; it is $stripped bytes"
fi

summary="deb: $(basename "$deb"), $(dpkg-deb -c "$deb" | grep -vc '/$') files, Depends: $depends"
summary+="; lintian: no errors or warnings (infos: ${lintian_infos:-none}); appstream: $appstream_result"
summary+="; installed busolka $stripped bytes stripped, $unstripped with debug information"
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
    # For Notepad: UTF-8 with a byte-order mark, CRLF line ends.
    [[ $(head -c 3 "$readme" | od -An -tx1 | xargs) == "ef bb bf" ]] || fail "the read-me has no UTF-8 byte-order mark"
    (( $(grep -c $'\r$' "$readme") == $(wc -l < "$readme") )) || fail "the read-me's lines do not all end in CRLF"
    summary+="; zip: $(basename "$zip") with $(wc -l <<< "$listing") files"
fi
echo "packages: $summary"
