#!/usr/bin/env bash
# Start-up on an X server against a minimal Qt Widgets program, in the same run: each program is
# started on a private Xvfb, draws its window's first picture (LUMARE_EXIT_WHEN_SHOWN=1 ends it
# right after) and is timed whole by farm-bench, A and B in turn.
#   bench/startup_x.sh BUILD_DIR [RUNS]
# FONTCONFIG_FILE=/etc/fonts/fonts.conf before it gives both the system's font configuration.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-15}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
DISPLAY=$display QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy LUMARE_EXIT_WHEN_SHOWN=1 \
  farm-bench -n "$runs" --vs "$build/bench/minimal_qt" -- "$build/lumare"
