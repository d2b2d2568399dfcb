#!/usr/bin/env bash
# Installs the Debian packages that are missing: with no argument what building and running the game
# needs, with "tests" also what the tests, fuzz targets, benchmarks and package checks need.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libsdl2-mixer-dev libfluidsynth3 timgm6mb-soundfont
          fonts-ipafont-gothic libfontconfig-dev file dpkg-dev)  # file and dpkg-dev: the README's cpack -G DEB
if [ "${1:-}" = tests ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox x11-utils clang libclang-rt-14-dev
             desktop-file-utils appstream lintian dpkg-dev file clang-format
             emscripten googletest)  # the web build: Debian's Emscripten, GoogleTest's sources
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
