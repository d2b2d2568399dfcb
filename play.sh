#!/usr/bin/env bash
# Builds the game alone (its sound module and its data, no tests) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DLUMARE_TESTS=OFF >/dev/null
cmake --build build --target lumare
exec build/lumare "$@"
