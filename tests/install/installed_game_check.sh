#!/usr/bin/env bash
# tests/install/installed_game_check.sh <build folder>
# Installs the built tree into a scratch prefix, makes it read-only and starts the installed game on
# Qt's offscreen platform with a fresh HOME, the way a new player would: the menu shows, the save is
# made in the player's folder, the deck screen's BACK (Button6, then Button9) saves there, and nothing
# inside the prefix changes. Then the same in portable mode (a `portable` file beside a copy of the
# tree, as on a USB stick) and with --home.
set -euo pipefail
build=$(cd "${1:?usage: installed_game_check.sh <build folder>}" && pwd)
stage="$build/installed-game-check"
chmod -R u+w "$stage" 2>/dev/null || true
rm -rf "$stage"
mkdir -p "$stage"
prefix="$stage/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
  echo "installed game: $*" >&2
  failed=1
}
# A listing with a digest of every file: root may write into a read-only tree, so "nothing is written"
# is checked by comparing, not only by the permissions.
manifest() { (cd "$1" && find . -printf '%y %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2); }

# Runs the installed game (or a copy of it) once: it presses the deck screen's buttons and quits.
play() {
  local game=$1 home=$2
  shift 2
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@" QT_QPA_PLATFORM=offscreen \
    SDL_AUDIODRIVER=dummy LUMARE_CLICKS="Button6 Button9" timeout 120 "$game" "${LUMARE_ARGS[@]}" \
    >"$stage/out.txt" 2>&1 || { fail "$game ended with status $? ($(tr '\n' ' ' <"$stage/out.txt"))"; }
}

# What BACK leaves in a player's folder: the save, its backup (the first save replaced the one made
# at the first start) and the record, and the save is the shipped default's collection unchanged.
saved_in() {
  local folder=$1 what=$2
  for file in my.dat my.dat.bak 記録.txt; do
    [ -f "$folder/$file" ] || fail "$what: no $file in $folder"
  done
  if [ -f "$folder/my.dat" ] && ! cmp -s <(tr -d '\r' <"$folder/my.dat" | sed -n '14,278p') \
    <(tr -d '\r' <"$prefix/share/lumare/dat/default.dat" | sed -n '14,278p'); then
    fail "$what: the collection in $folder/my.dat is not the default one"
  fi
}

chmod -R a-w "$prefix"
before=$(manifest "$prefix")

# 1. A new player: the save goes to ~/.local/share/lumare, the settings to ~/.config/lumare.
LUMARE_ARGS=()
home="$stage/home1"
mkdir -p "$home"
play "$prefix/games/lumare" "$home"
saved_in "$home/.local/share/lumare" "fresh HOME"
[ -f "$home/.config/lumare/lumare.ini" ] || fail "fresh HOME: no ~/.config/lumare/lumare.ini"

# 2. XDG_DATA_HOME names the data folder.
home="$stage/home2"
mkdir -p "$home"
play "$prefix/games/lumare" "$home" XDG_DATA_HOME="$stage/xdg-data"
saved_in "$stage/xdg-data/lumare" "XDG_DATA_HOME"
[ ! -e "$home/.local/share/lumare" ] || fail "XDG_DATA_HOME: the save went to ~/.local/share as well"

# 3. --home DIR: everything of the player's in DIR, nothing in HOME's folders.
home="$stage/home3"
mkdir -p "$home"
LUMARE_ARGS=(--home "$stage/elsewhere")
play "$prefix/games/lumare" "$home"
saved_in "$stage/elsewhere" "--home"
[ -f "$stage/elsewhere/lumare.ini" ] || fail "--home: no lumare.ini in the folder"
[ -z "$(ls -A "$home")" ] || fail "--home: something was written into HOME: $(ls -A "$home")"
LUMARE_ARGS=()

# 4. The command line: --version, --help in both languages, an unknown option refused; and the
#    installed lumare-verify finds the installed tables by itself (an empty log then only lacks its
#    warrior numbers).
version=$("$prefix/games/lumare" --version 2>&1) || fail "--version ended with status $?"
grep -qx 'lumare [0-9.]*' <<<"$version" || fail "--version said: $version"
help=$("$prefix/games/lumare" --help 2>&1) || fail "--help ended with status $?"
grep -q -- '--home' <<<"$help" && grep -q 'ポータブル' <<<"$help" || fail "--help lacks --home or its Japanese text"
if "$prefix/games/lumare" --no-such-option >/dev/null 2>&1; then fail "an unknown option was not refused"; fi
: >"$stage/empty.log"
report=$("$prefix/bin/lumare-verify" "$stage/empty.log" 2>&1 || true)
grep -q 'holds no warrior number' <<<"$report" || fail "the installed lumare-verify did not load its tables: $report"

after=$(manifest "$prefix")
[ "$before" = "$after" ] || fail "the installed tree changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
chmod -R u+w "$prefix"

# 5. Portable: a copy of the tree with a `portable` file beside the program keeps the player's files
#    in home/ beside it.
stick="$stage/stick"
cp -a "$prefix" "$stick"
touch "$stick/games/portable"
home="$stage/home4"
mkdir -p "$home"
play "$stick/games/lumare" "$home"
saved_in "$stick/games/home" "portable"
[ -f "$stick/games/home/lumare.ini" ] || fail "portable: no lumare.ini beside the save"
[ -z "$(ls -A "$home")" ] || fail "portable: something was written into HOME: $(ls -A "$home")"

if [ "$failed" -ne 0 ]; then
  exit 1
fi
rm -rf "$stage"
echo "installed game check passed"
