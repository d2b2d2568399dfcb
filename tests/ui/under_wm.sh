#!/usr/bin/env bash
# Runs a window test program on an X server of its own (Xvfb) with a window manager (openbox), as a
# player's desktop has one: the frame around each window, its place and the focus come from the
# manager there, not from Qt as on the offscreen platform. Waits for the manager by asking the
# server whether one has announced itself, with a deadline; never for a fixed time.
#
# On a loaded machine the manager and Qt now and then disagree about a window's frame for good (about
# one run in thirty with every core busy: Qt keeps the frame it read before the manager framed the
# window). A failed run is therefore tried once more on a fresh server and manager, and says so; a
# fault of the program's fails both runs. A failed run also prints what the manager said and the
# server's windows, since a window left unmapped under a starved server shows only there.
# Usage: under_wm.sh PROGRAM [ARGS...]
set -uo pipefail
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "under_wm.sh: $tool is missing (scripts/setup.sh tests)" >&2; exit 1; }
done

# One run on a server and manager of its own; its status is the program's (or 1 when the desktop
# did not come up).
run_once() (
  set -e
  work=$(mktemp -d)
  xvfb_pid=""
  wm_pid=""
  finish() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
  }
  trap finish EXIT
  # The server picks a free display number itself and writes it to the pipe once it takes connections.
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 60 number <"$work/display" || { echo "under_wm.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$number"
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ((SECONDS > deadline)) || ! kill -0 "$wm_pid" 2>/dev/null; then
      echo "under_wm.sh: openbox did not come up" >&2
      cat "$work/openbox.log" >&2
      exit 1
    fi
    sleep 0.05  # between two looks; the deadline above decides
  done
  status=0
  QT_QPA_PLATFORM=xcb "$@" || status=$?
  if ((status != 0)); then
    # What the desktop held when the run failed, for finding out why a window stayed unmapped or
    # unframed: the manager's own words and the server's windows.
    echo "under_wm.sh: the run failed (status $status); the window manager said:" >&2
    cat "$work/openbox.log" >&2
    echo "under_wm.sh: the server's windows:" >&2
    xwininfo -root -tree 2>&1 | head -n 60 >&2 || true
  fi
  exit "$status"
)

run_once "$@" && exit 0
echo "under_wm.sh: the run failed; once more on a fresh server and window manager" >&2
run_once "$@"
