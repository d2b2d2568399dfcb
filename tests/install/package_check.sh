#!/usr/bin/env bash
# tests/install/package_check.sh <build folder>
# Installs the built tree into a scratch prefix and checks it: the desktop entry and the AppStream
# metainfo validate, the installed game finds its sound module; then builds the Debian package, checks
# that it holds every file the install rules promise, and runs lintian on it (errors fail).
set -euo pipefail
build=$(cd "${1:?usage: package_check.sh <build folder>}" && pwd)
stage="$build/install-check"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
app_id=$(sed -n 's/^LUMARE_APP_ID:STRING=//p' "$build/CMakeCache.txt")

desktop-file-validate "$root/share/applications/lumare.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml"

# The installed game loads its module from the private library folder: with no audio driver that
# opens, the module's one line is all that the sound says.
out=$(HOME="$stage/home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=no_such_driver \
      LUMARE_SCREENSHOT="$stage/shot.png" timeout 120 "$root/bin/lumare" 2>&1 >/dev/null || true)
if ! grep -qx 'lumare: no sound: no audio device (.*)' <<<"$out"; then
  echo "the installed lumare did not open its sound module; it said:" >&2
  echo "$out" >&2
  exit 1
fi

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lumare_*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
promised=(/usr/bin/lumare /usr/bin/lumare-verify /usr/lib/lumare/lumare_sound.so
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
[ "$missing" -eq 0 ]
dpkg-deb -f "$deb" Depends | grep -q 'fonts-ipafont-gothic | fonts-japanese-gothic'
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-mixer'
dpkg-deb -f "$deb" Recommends | grep -q 'timgm6mb-soundfont | sf2-soundfont-gm'
lintian --fail-on error "$deb"
echo "package check passed: $deb"
