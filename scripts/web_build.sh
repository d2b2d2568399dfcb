#!/usr/bin/env bash
# Builds the headless layers with Debian's Emscripten into build-web/: the libraries, lumare-sim,
# lumare-verify and the headless tests, as programs that Node.js runs (node build-web/...js).
# The build-time generators run natively: they are built in a native build folder first (the
# first argument, default build/; made headless if it does not exist yet).
#   scripts/web_build.sh [NATIVE_BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath -m "${1:-build}")
web=$PWD/build-web
command -v emcmake >/dev/null || { echo "needs: apt-get install -y emscripten googletest" >&2; exit 1; }
# Emscripten's own JavaScript tools find Debian's Node.js modules (acorn, terser) only here.
export NODE_PATH=/usr/share/nodejs
# Each link's optimizer (Binaryen) runs on every core unless told: -j5 then holds for the links too.
export BINARYEN_CORES=1

[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -G Ninja -DLUMARE_HEADLESS=ON -DLUMARE_TESTS=OFF
cmake --build "$native" -j5 --target lumare_generators

# ctest runs the programs with plain node: emcmake's own choice adds a flag that Node.js 20 refuses.
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMARE_HEADLESS=ON \
  -DLUMARE_HOST_TOOLS_DIR="$native/data" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build "$web" -j5

echo "native generators: $native"
echo "web build:         $web"
echo "  node $web/tools/lumare_sim/lumare-sim.js --duels 300 --seed 1"
echo "  node $web/tests/sim/golden_test.js"
echo "  (cd $web && ctest -j5 -L headless)"
