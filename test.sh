#!/usr/bin/env bash
# Builds everything and runs every test; then every test again under ASan and UBSan (the windows on
# Qt's offscreen platform and the sound on SDL's dummy and disk drivers too), the sound tests under
# ThreadSanitizer, every fuzz target for 20 seconds (side by side), and the headless layers built with
# Emscripten under Node.js against the native build. The installed tree and the
# Debian package are checked once the main build's tests pass. Each stage's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")"

# The stage times, printed also when a stage fails.
stages=()
stage_start=$SECONDS
stage_name=""
stage() {
  if [[ -n $stage_name ]]; then
    stages+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$stage_name")")
  fi
  stage_name=$1
  stage_start=$SECONDS
}
report_stages() {
  local rc=$?
  stage ""
  echo "== stage times"
  printf '%s\n' "${stages[@]}"
  printf '%5d s  in all%s\n' "$SECONDS" "$( ((rc == 0)) || echo ", stopped by a failure")"
}
trap report_stages EXIT

stage "setup"
scripts/setup.sh tests
# Every C++ file as .clang-format lays it out (Japanese strings are never cut: BreakStringLiterals).
stage "format check"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
jobs=$(nproc)
stage "build"
cmake -S . -B build -G Ninja -DLUMARE_TESTS=ON
cmake --build build -j "$jobs"
stage "tests"
(cd build && ctest --output-on-failure -j "$jobs")
stage "install and package"
tests/install/package_check.sh build
tests/install/installed_game_check.sh build
tests/install/readme_steps_check.sh build

# The one library leak that LeakSanitizer would report (fontconfig's, below Qt) is suppressed by
# tests/sanitizer/lsan.supp, which the build hands to every test. Built with clang, while the build
# above is GCC's: what one compiler leaves to itself (the order in which a call's arguments are
# worked out) must come out the same with both, and the tests' digests show it.
stage "sanitizer build (clang)"
CC=clang CXX=clang++ cmake -S . -B build-asan-clang -G Ninja -DLUMARE_HEADLESS=OFF -DLUMARE_SANITIZE=ON \
  -DLUMARE_TESTS=ON
cmake --build build-asan-clang -j "$jobs"
stage "sanitizer tests (clang)"
(cd build-asan-clang && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# Tunes load on a worker thread while SDL's audio thread mixes: the sound tests under ThreadSanitizer,
# in a build of only what they need. FluidSynth synthesizes on one thread here: its OpenMP helper
# threads synchronize inside libgomp, which ThreadSanitizer cannot see, and would be reported as races.
stage "thread sanitizer"
cmake -S . -B build-tsan -G Ninja -DLUMARE_TSAN=ON -DLUMARE_TESTS=ON
cmake --build build-tsan -j "$jobs" --target sound_channels_test sound_music_test
(cd build-tsan && OMP_NUM_THREADS=1 ctest -R '^sound_(channels|music)_test$' --output-on-failure -j "$jobs")

stage "fuzzing"
./fuzz.sh all 20

# The headless layers built with Emscripten run under Node.js as the native build does: the
# simulator prints the same (but its timing line), the golden test keeps its digests, and the headless
# tests pass (those of what only a native system has are skipped there, each saying why).
stage "web build (emscripten)"
scripts/web_build.sh build
stage "web tests (node)"
for args in "--duels 3000 --seed 1" "--duels 3000 --seed 7 --close-percent 30 --save-percent 50 --fresh-percent 20"; do
  # shellcheck disable=SC2086
  diff <(build/tools/lumare_sim/lumare-sim $args --quiet | tail -n +2) \
       <(node build-web/tools/lumare_sim/lumare-sim.js $args --quiet | tail -n +2)
done
(cd build-web && ctest --output-on-failure -j "$jobs" -L headless)
