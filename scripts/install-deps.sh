#!/usr/bin/env bash
# Installs the Debian packages that Busolka needs, when they are missing.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh web    that, plus what the browser build needs
#   install-deps.sh test   all of those, plus everything the tests use
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  libpng-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxext-dev
  libwayland-dev wayland-protocols libxkbcommon-dev
  libatk-bridge2.0-dev libdbus-1-dev
)
# The browser build: the WebAssembly toolchain, FreeType's Debian source
# (dpkg-dev unpacks it) and a local web server.
web_packages=(
  "${run_packages[@]}"
  emscripten dpkg-dev python3 fontconfig
  python3-fonttools
)
test_packages=(
  "${web_packages[@]}"
  libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64 wine wine64 fonts-wine
  xvfb xdotool openbox libxtst-dev libxdamage-dev libxres-dev
  sway grim wtype jq weston libweston-10-dev xkb-data
  mutter dbus-daemon python3-dbus
  at-spi2-core python3-pyatspi
  kwin-wayland kwin-style-breeze
  desktop-file-utils appstream dpkg-dev file lintian nsis
  clang libclang-rt-14-dev valgrind
  chromium python3-websocket
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|web|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
  echo "As root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
