#!/usr/bin/env bash
# Sets up what is missing, builds Busolka and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# Only the program: its packages are fewer than the tests need.
cmake -S . -B build -DBUSOLKA_WINDOWS=OFF -DBUILD_TESTING=OFF
cmake --build build --target busolka -j"$(nproc)"
exec build/busolka "$@"
