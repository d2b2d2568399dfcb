#!/usr/bin/env bash
# Takes a picture of the main menu on Qt's offscreen platform and writes it to docs/menu.png (or to
# the file given). Builds the game first if needed. LUMARE_BUILD_DIR chooses the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${LUMARE_BUILD_DIR:-build}
out=${1:-docs/menu.png}
case "$out" in
  /*) ;;
  *) out="$PWD/$out" ;;
esac
mkdir -p "$(dirname "$out")"
if [ ! -f "$build_dir/build.ninja" ] && [ ! -f "$build_dir/Makefile" ]; then
  cmake -S . -B "$build_dir" -G Ninja >/dev/null
fi
cmake --build "$build_dir" --target lumare
# A fresh program folder, so that the picture shows a new player's menu whatever build/ holds.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build_dir/lumare" "$work/"
cp -r "$build_dir/dat" "$build_dir/cg" "$work/"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LUMARE_SCREENSHOT="$out" "$work/lumare" --home "$work/home" 2>/dev/null
echo "wrote $out"
