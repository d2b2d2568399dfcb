#!/usr/bin/env bash
# Builds the game and all that its install needs (its sound module, data, icons, lumare-verify,
# manual pages; no tests) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DLUMARE_TESTS=OFF >/dev/null
cmake --build build
exec build/lumare "$@"
