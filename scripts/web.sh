#!/usr/bin/env bash
# Builds Busolka for the browser (WebAssembly, Debian's emscripten) and
# serves the page on 127.0.0.1, printing its address.
#
#   scripts/web.sh [--port N]     install what is missing, build, serve
#   scripts/web.sh --build DIR    only build: the static page lands in DIR
#   --icon-tool FILE              a native tools/abacus_icon already built
#                                 (the main build's), instead of a tree of its own
#
# The build trees live in build-web/: FreeType built for wasm from Debian's
# own source package (made once and kept, since it draws exactly what the
# native libfreetype6 draws), a small native tree for the icon tool, and the
# emscripten tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build-web
page='' port=0 icon_tool=
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) page=$(realpath -m "$2"); shift 2 ;;
    --port) port=$2; shift 2 ;;
    --icon-tool) icon_tool=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--port N] [--build DIR] [--icon-tool FILE]" >&2; exit 2 ;;
  esac
done
serve=
[[ -z $page ]] && serve=1 page=$work/page
jobs=$(nproc)

scripts/install-deps.sh web
# Debian's emscripten runs its JavaScript tools with whatever node comes
# first; Debian's own modules (acorn) are only found on this path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Debian's FreeType source, with Debian's patches, built for wasm with the
# modules the page uses (web/freetype_modules.h), for size. The source lines
# go into a list file of their own that is removed again.
freetype=$work/freetype-page
modules=$root/web/freetype_modules.h
if [[ ! -f $freetype/lib/libfreetype.a || $modules -nt $freetype/lib/libfreetype.a ]]; then
  src=$work/freetype-src
  if [[ ! -d $src/tree ]]; then
    rm -rf "$src" && mkdir -p "$src"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    list=/etc/apt/sources.list.d/busolka-web-src.sources
    "${sudo[@]}" sh -c "sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $list"
    trap '"${sudo[@]}" rm -f "$list"; "${sudo[@]}" apt-get update -qq || true' EXIT
    "${sudo[@]}" apt-get update -qq
    (cd "$src" && apt-get source --download-only -qq freetype)
    "${sudo[@]}" rm -f "$list"
    "${sudo[@]}" apt-get update -qq
    trap - EXIT
    (cd "$src" && dpkg-source --no-check -x freetype_*.dsc tree >/dev/null)
  fi
  rm -rf "$work/freetype-build" "$freetype"
  emcmake cmake -S "$src/tree" -B "$work/freetype-build" -DCMAKE_BUILD_TYPE=MinSizeRel \
    "-DCMAKE_C_FLAGS=-DFT_CONFIG_MODULES_H=\\<freetype_modules.h\\> -I$root/web" \
    -DCMAKE_INSTALL_PREFIX="$freetype" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$work/freetype-configure.log"
  cmake --build "$work/freetype-build" -j"$jobs" >"$work/freetype-build.log"
  cmake --install "$work/freetype-build" >/dev/null
fi

# The icon tool runs on this machine, so it comes from a small native tree.
if [[ -z $icon_tool ]]; then
  cmake -S . -B "$work/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUSOLKA_X11=OFF \
    -DBUSOLKA_WINDOWS=OFF -DBUSOLKA_BENCH=OFF >"$work/native-configure.log"
  cmake --build "$work/native" -j"$jobs" --target abacus_icon >"$work/native-build.log"
  icon_tool=$work/native/tools/abacus_icon
fi

emcmake cmake -S . -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release -DBUSOLKA_WASM_FREETYPE="$freetype" \
  -DBUSOLKA_ICON_TOOL="$icon_tool" -DBUSOLKA_WEB_PAGE_DIR="$page" >"$work/wasm-configure.log"
cmake --build "$work/wasm" -j"$jobs"
echo "the page: $page/busolka.html"

[[ -n $serve ]] || exit 0
# A service worker needs a secure context, which 127.0.0.1 is; file:// is not.
if [[ $port == 0 ]]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
echo "Busolka is at http://127.0.0.1:$port/busolka.html (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
