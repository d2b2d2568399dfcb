#!/usr/bin/env bash
# Builds the game into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec build/lumare "$@"
