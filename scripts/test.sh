#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test: the main
# build (with the Windows programs under Wine), a sanitizer build, the
# fuzzer and valgrind, a build without X11, and the browser build in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

# The figures that passing tests print, one line each.
figures() {
  grep -h -e '^gdi_compare: ' -e '^wine: ' -e '^passed: imports' -e '^packages: ' -e '^installer: ' \
    "$1/Testing/Temporary/LastTest.log" || true
}

step "main build and tests"
# Options are given, not taken from a cache that scripts/run.sh may have left.
cmake -S . -B build -DBUILD_TESTING=ON -DBUSOLKA_WINDOWS=ON -DBUSOLKA_X11=ON -DBUSOLKA_SANITIZE=OFF -DBUSOLKA_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
figures build

step "browser build and its tests in headless Chromium"
# The expected pictures come from the main build's headless program, and
# the page's icons from its icon tool.
scripts/web.sh --build build-web/page --icon-tool build/tools/abacus_icon
/usr/bin/python3 tests/web/web_test.py --page build-web/page --program build/busolka --out build-web/tests

step "AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-sanitize -DBUSOLKA_SANITIZE=ON -DBUSOLKA_WINDOWS=OFF
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

step "reliability: the fuzzer, valgrind and the fault tests"
BUSOLKA_SANITIZE_RESULTS=reuse scripts/reliability.sh

step "build without X11: the headless tests"
cmake -S . -B build-nox11 -DBUSOLKA_X11=OFF -DBUSOLKA_WINDOWS=OFF
cmake --build build-nox11 -j"$jobs"
ctest --test-dir build-nox11 --output-on-failure -j"$jobs"

step "all tests passed"
