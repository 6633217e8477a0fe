#!/usr/bin/env bash
# Regenerates the screenshots in docs/ from the scripts in docs/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target busolka -j"$(nproc)"
cd docs
for script in screenshots/*.script; do
  BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT="$script" ../build/busolka
done
echo "docs/*.png regenerated"
