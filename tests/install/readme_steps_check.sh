#!/usr/bin/env bash
# tests/install/readme_steps_check.sh <build folder>
# The README's install and package steps, followed the way a new player follows them: a fresh copy of
# the source tree is built as ./play.sh builds it (its cmake lines), then each command of the README's
# install block runs as written, in that copy and with a scratch HOME (all but the one that installs
# the package into this system). Each must succeed and leave what the README says it leaves; the
# README's lumare-verify is there too, and the package names no web address that nobody gave it.
# The tools those steps call come from play.sh's packages (scripts/setup.sh with no argument) and
# what they depend on, as on a fresh Debian.
set -euo pipefail
export LC_ALL=C.UTF-8
build=$(cd "${1:?usage: readme_steps_check.sh <build folder>}" && pwd)
tree=$(cd "$(dirname "$0")/../.." && pwd)
stage="$build/readme-steps-check"
rm -rf "$stage"
mkdir -p "$stage/src" "$stage/home"

failed=0
fail() {
  echo "README's steps: $*" >&2
  failed=1
}

# 1. What the steps run is installed by play.sh's own package list or pulled in by it.
# shellcheck disable=SC2034  # `packages` is set by the list's own line
eval "$(sed -n '/^packages=(/,/)/p' "$tree/scripts/setup.sh")"
# The packages they pull in, by the Depends and Pre-Depends that dpkg holds for the installed ones
# (every alternative that is installed, a virtual name by who provides it), with the Essential and
# required ones that every Debian has.
closure=$(
  {
    echo "start ${packages[*]}"
    dpkg-query -W -f '${db:Status-Abbrev}\t${Package}\t${Essential} ${Priority}\t${Pre-Depends}, ${Depends}\t${Provides}\n'
  } | awk -F '\t' '
    NR == 1 { n = split(substr($0, 7), start, " "); for (i = 1; i <= n; i++) queue[++tail] = start[i]; next }
    $1 ~ /^ii/ {
      split($3, flags, " ")
      if (flags[1] == "yes" || flags[2] == "required") queue[++tail] = $2
      deps[$2] = $4
      m = split($5, provided, ",")
      for (i = 1; i <= m; i++) { name = provided[i]; sub(/\(.*/, "", name); gsub(/[ ]/, "", name); if (name != "") who[name] = who[name] " " $2 }
    }
    END {
      for (head = 1; head <= tail; head++) {
        p = queue[head]; sub(/:.*/, "", p)
        if (p == "" || p in seen) continue
        seen[p] = 1
        if (!(p in deps)) { k = split(who[p], via, " "); for (i = 1; i <= k; i++) queue[++tail] = via[i]; continue }
        m = split(deps[p], names, /[,|]/)
        for (i = 1; i <= m; i++) { name = names[i]; sub(/\(.*/, "", name); gsub(/[ ]/, "", name); if (name != "") queue[++tail] = name }
      }
      for (p in seen) print p
    }' | sort -u)
for tool in cmake cpack file dpkg dpkg-deb dpkg-shlibdeps objdump strip gzip; do
  path=$(command -v "$tool") || {
    fail "$tool is not installed"
    continue
  }
  # Debian's merged /usr: the package may list the file under /bin.
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/bin/$tool" 2>/dev/null || true)
  owner=${owner%%:*}
  grep -qxF "$owner" <<<"$closure" || fail "$tool (package ${owner:-unknown}) is not among play.sh's packages"
done

# 2. A fresh copy of the tree, built as play.sh builds it.
(cd "$tree" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar -cf - --null -T -) | tar -xf - -C "$stage/src"
while IFS= read -r line; do
  (cd "$stage/src" && bash -c "set -e; $line") >"$stage/build.log" 2>&1 ||
    fail "play.sh's \"$line\" failed: $(tail -5 "$stage/build.log")"
done < <(grep -E '^cmake ' "$tree/play.sh")
grep -qE '^cmake --build ' "$tree/play.sh" || fail "play.sh builds nothing"

# 3. The README's install block, the Japanese and the English one alike.
block() { sed -n "/^### $1/,/^### /p" "$tree/README.md" | sed -n '/^```$/,/^```$/p' | sed '/^```$/d'; }
ja=$(block 'インストールとパッケージ')
en=$(block 'Installing and packaging')
[ -n "$en" ] || fail "no install block in the README"
[ "$(sed 's/ *#.*//' <<<"$ja")" = "$(sed 's/ *#.*//' <<<"$en")" ] ||
  fail "the Japanese and the English install blocks differ: $(diff <(echo "$ja") <(echo "$en"))"
while IFS= read -r line; do
  command=$(sed 's/ *#.*//' <<<"$line")
  said=$(sed -n 's/^[^#]*#//p' <<<"$line")
  # What the README says a step leaves: the files it names in its comment (~/... or build/...).
  promised=$(grep -oE '(~/|build/)[^ ,、]*[^ ,、.]' <<<"$said" || true)
  if [[ $command == sudo* ]]; then
    # Installing into the system is left out; the file it installs is there.
    while IFS= read -r file; do
      [ -e "$stage/src/$file" ] || fail "\"$command\" names $file, which the steps did not make"
    done < <(grep -oE '\./build/[^ ]+' <<<"$command" | sed 's|^\./||')
    continue
  fi
  (cd "$stage/src" && HOME="$stage/home" bash -c "set -e; $command") >"$stage/step.log" 2>&1 ||
    fail "\"$command\" failed: $(tail -5 "$stage/step.log")"
  while IFS= read -r file; do
    [ -n "$file" ] || continue
    where=${file/#\~/$stage/home}
    [[ $where == /* ]] || where="$stage/src/$where"
    [ -e "$where" ] || fail "\"$command\" did not leave $file"
  done <<<"$promised"
done <<<"$en"

# 4. The programs the README runs from the build folder are there.
while IFS= read -r program; do
  [ -x "$stage/src/$program" ] || fail "the README runs $program, which the build did not make"
done < <(grep -oE '(^|[ `])build/[[:alnum:]_/.-]*lumare[[:alnum:]_-]*( |`|$)' "$tree/README.md" | tr -d ' `' | sort -u)

# 5. No made-up web address: with the settings left as they come, the metainfo and the package name none.
metainfo=$(find "$stage/home/.local/share/metainfo" -name '*.xml' 2>/dev/null | head -1)
if [ -z "$metainfo" ]; then
  fail "the install made no AppStream metainfo"
elif grep -nE 'https?://' "$metainfo"; then
  fail "the metainfo names the web addresses above, which nobody gave the build"
fi
deb=$(find "$stage/src/build" -maxdepth 1 -name 'lumare_*.deb' | head -1)
if [ -n "$deb" ] && [ -n "$(dpkg-deb -f "$deb" Homepage)" ]; then
  fail "the package names the home page $(dpkg-deb -f "$deb" Homepage), which nobody gave the build"
fi

[ "$failed" -eq 0 ] || exit 1
rm -rf "$stage"
echo "README's install and package steps passed"
