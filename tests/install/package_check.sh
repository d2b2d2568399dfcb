#!/usr/bin/env bash
# tests/install/package_check.sh <build folder>
# Installs the built tree into a scratch prefix and checks it: the desktop entry and the AppStream
# metainfo validate, the manual pages describe every option, file and variable that the programs'
# --help names, the licence is the one the copyright file names, the installed game finds its sound
# module; then builds the Debian package, checks that it holds every file the install rules promise
# in Debian's places, that no shipped program holds a path of the build machine, and runs lintian on
# it (errors, warnings and the hardening tags fail).
set -euo pipefail
build=$(cd "${1:?usage: package_check.sh <build folder>}" && pwd)
stage="$build/install-check"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
app_id=$(sed -n 's/^LUMARE_APP_ID:STRING=//p' "$build/CMakeCache.txt")
source=$(sed -n 's/^lumare_SOURCE_DIR:STATIC=//p' "$build/CMakeCache.txt")
failed=0
fail() {
  echo "package check: $*" >&2
  failed=1
}

desktop-file-validate "$root/share/applications/lumare.desktop"
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo"
# The windows' language, and a rating that knows the players talk in a chat nobody here controls.
grep -q '<lang[ >]' "$metainfo" || fail "the metainfo names no <languages>"
grep -q 'id="social-chat">\(moderate\|intense\)<' "$metainfo" || fail "the content rating leaves out the chat"

# The manual page of each program describes what its --help names: every option, and for the game
# also the files and the environment variables, each in a section of its own.
man_covers_help() {
  local page=$1
  shift
  local LC_ALL=C.UTF-8 help shown name said
  help=$("$@" --help 2>&1 || true)
  shown=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
  [ -n "$(grep -oE '(^|[^-[:alnum:]])--?[[:alpha:]][[:alnum:]-]*' <<<"$help")" ] || fail "$* --help names no option"
  while IFS= read -r name; do
    grep -qE -- "(^|[^-[:alnum:]])$name([^-[:alnum:]]|\$)" <<<"$shown" || fail "$(basename "$page") does not describe $name"
  done < <(grep -oE '(^|[^-[:alnum:]])--?[[:alpha:]][[:alnum:]-]*' <<<"$help" | sed 's/^[^-]*//' | sort -u)
  while IFS= read -r name; do
    grep -qF -- "$name" <<<"$shown" || fail "$(basename "$page") does not describe $name"
  done < <(grep -oE '\$[A-Z_]+|[^[:space:]/()（）、]+\.(dat|txt|ini)' <<<"$help" | tr -d '$' | sort -u)
  said=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$said" ] || fail "$(basename "$page"): groff says: $said"
}
man6="$root/share/man/man6"
man_covers_help "$man6/lumare.6.gz" "$root/games/lumare"
man_covers_help "$man6/lumare-verify.6.gz" "$root/bin/lumare-verify"
for section in FILES ENVIRONMENT; do
  zgrep -qx "\.SH $section" "$man6/lumare.6.gz" || fail "lumare.6 has no $section section"
done

# The program is free software under the GPL, version 3 or later: LICENSE is that licence's text as
# Debian ships it, and the copyright file (machine-readable, DEP-5) names it for the whole tree.
copyright="$root/share/doc/lumare/copyright"
cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the text of the GPL version 3"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable form"
sed -n '/^Files: \*$/,/^$/p' "$copyright" | grep -qx 'License: GPL-3+' || fail "the copyright file does not give Files: * the GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL's text"
if grep -qiE 'all rights reserved|^License: none' "$copyright"; then fail "the copyright file reserves all rights"; fi

# The installed game loads its module from the private library folder: with no audio driver that
# opens, the module's one line is all that the sound says.
out=$(HOME="$stage/home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=no_such_driver \
      LUMARE_SCREENSHOT="$stage/shot.png" timeout 120 "$root/games/lumare" 2>&1 >/dev/null || true)
grep -qx 'lumare: no sound: no audio device (.*)' <<<"$out" ||
  fail "the installed lumare did not open its sound module; it said: $out"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lumare_*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
# Debian's places: the game in /usr/games, its tool in /usr/bin, the sound module in the private
# folder of the system's multiarch library folder.
multiarch=$(gcc -print-multiarch)
promised=(/usr/games/lumare /usr/bin/lumare-verify "/usr/lib/$multiarch/lumare/lumare_sound.so"
          /usr/share/lumare/dat/card.dat /usr/share/lumare/dat/icon.dat /usr/share/lumare/dat/name.dat
          /usr/share/lumare/dat/default.dat /usr/share/lumare/dat/1.wav /usr/share/lumare/dat/lorpe.mid /usr/share/lumare/cg/god.bmp
          /usr/share/applications/lumare.desktop "/usr/share/metainfo/$app_id.metainfo.xml"
          /usr/share/man/man6/lumare.6.gz /usr/share/man/man6/lumare-verify.6.gz
          /usr/share/doc/lumare/copyright /usr/share/doc/lumare/changelog.gz)
for size in 16 32 48 64 128 256; do
  promised+=("/usr/share/icons/hicolor/${size}x${size}/apps/lumare.png")
done
# Everything that the install put in the scratch tree is in the package too.
while IFS= read -r file; do promised+=("${file#"$stage"}"); done < <(find "$stage/usr" -type f)
missing=0
for file in "${promised[@]}"; do
  if ! grep -qxF "$file" <<<"$contents"; then
    echo "missing from $deb: $file" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || failed=1
dpkg-deb -f "$deb" Depends | grep -q 'fonts-ipafont-gothic | fonts-japanese-gothic' || fail "Depends lacks the font"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-mixer' || fail "Depends lacks SDL2_mixer"
# Any General MIDI soundfont plays the music, in either format FluidSynth reads.
dpkg-deb -f "$deb" Recommends | grep -q 'timgm6mb-soundfont | sf2-soundfont-gm | sf3-soundfont-gm' ||
  fail "Recommends lacks the soundfonts"

# A shipped program names no folder of the machine it was built on.
unpacked="$stage/unpacked"
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r file; do
  if file -b "$file" | grep -q '^ELF'; then
    held=$(strings -a "$file" | grep -F -e "$source" -e "$build" | head -3 || true)
    [ -z "$held" ] || fail "${file#"$unpacked"} holds a build folder's path: $held"
  fi
done < <(find "$unpacked" -type f)

# Lintian: no error, no warning (ldconfig run for a private module is one), and the hardening that
# Debian builds with (its tags are only informational).
lint=$(lintian --display-info "$deb" 2>&1 || true)
if grep -E '^[EW]: |hardening-' <<<"$lint"; then fail "lintian found the above"; fi

[ "$failed" -eq 0 ] || exit 1
echo "package check passed: $deb"
