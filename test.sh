#!/usr/bin/env bash
# Builds everything and runs every test; then the headless tests again under ASan and UBSan, and
# every fuzz target for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
cmake -S . -B build-asan -G Ninja -DLUMARE_HEADLESS=ON -DLUMARE_SANITIZE=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L headless --output-on-failure -j "$jobs")
./fuzz.sh all 20
