#!/bin/sh
# Instructions per checked duel of lumare-verify: callgrind counts lumare-verify's instructions on a
# chat log of N duels and on one of 2N duels (the first N the same), and the difference divided by N
# leaves out the start of the process, the loading of the tables and the reading of the log's first
# duels. The logs are written by the build's duel_log (bench/duel_log.cpp): honest duels of two
# programs each, so every duel agrees and no search for an altered action runs. Like
# bench/instructions_per_duel.sh, the count does not depend on the machine's load.
#
#   bench/verify_instructions_per_duel.sh [BUILD_DIR] [N]      (defaults: build 150)
#
# LUMARE_VERIFY_YARDSTICK=OTHER_BUILD_DIR measures that build's lumare-verify on the same logs in the
# same run (e.g. a build of the commit before a change) and prints both figures.
set -eu

build=${1:-build}
n=${2:-150}
yardstick=${LUMARE_VERIFY_YARDSTICK:-}
if ! command -v valgrind >/dev/null 2>&1; then
    echo "verify_instructions_per_duel: valgrind is not installed" >&2
    exit 2
fi
if [ ! -x "$build/bench/duel_log" ]; then
    echo "verify_instructions_per_duel: no $build/bench/duel_log (build first, or give the build folder)" >&2
    exit 2
fi
for dir in "$build" $yardstick; do
    if [ ! -x "$dir/tools/lumare_verify/lumare-verify" ]; then
        echo "verify_instructions_per_duel: no $dir/tools/lumare_verify/lumare-verify (build first)" >&2
        exit 2
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

twice=$((2 * n))
"$build/bench/duel_log" "$twice" >"$scratch/log.$twice"
# The same seeds give the same duels: the log of N duels is the start of the log of 2N.
"$build/bench/duel_log" "$n" >"$scratch/log.$n"
if ! head -c "$(wc -c <"$scratch/log.$n")" "$scratch/log.$twice" | cmp -s - "$scratch/log.$n"; then
    echo "verify_instructions_per_duel: the log of $n duels is not the start of the log of $twice" >&2
    exit 1
fi

# Runs build $1 (tag $3) on the log of $2 duels under callgrind; its total is left in $scratch/total.$3.$2.
count() {
    if valgrind --tool=callgrind --callgrind-out-file="$scratch/out.$3.$2" \
        "$1/tools/lumare_verify/lumare-verify" --data "$1" "$scratch/log.$2" \
        >"$scratch/report.$3.$2" 2>"$scratch/err.$3.$2"; then
        sed -n 's/^==[0-9]*== Collected : *\([0-9][0-9]*\).*/\1/p' "$scratch/err.$3.$2" | tail -n 1 >"$scratch/total.$3.$2"
    else
        echo "verify_instructions_per_duel: lumare-verify of $1 did not agree with the log of $2 duels:" >&2
        head -n 40 "$scratch/report.$3.$2" "$scratch/err.$3.$2" >&2
    fi
}

# Prints the figure of tag $1 ($2 names it).
report() {
    one=$(cat "$scratch/total.$1.$n" 2>/dev/null || true)
    two=$(cat "$scratch/total.$1.$twice" 2>/dev/null || true)
    if [ -z "$one" ] || [ -z "$two" ]; then
        echo "verify_instructions_per_duel: callgrind gave no total for $2" >&2
        exit 1
    fi
    echo "$2: lumare-verify: $one instructions for a log of $n duels, $two for $twice"
    echo "$2: instructions per duel: $(((two - one) / n))"
}

count "$build" "$n" this &
count "$build" "$twice" this &
if [ -n "$yardstick" ]; then
    count "$yardstick" "$n" yardstick &
    count "$yardstick" "$twice" yardstick &
fi
wait
if [ -n "$yardstick" ] && ! cmp -s "$scratch/report.this.$twice" "$scratch/report.yardstick.$twice"; then
    echo "verify_instructions_per_duel: the reports of $build and $yardstick differ" >&2
    exit 1
fi
report this "$build"
if [ -n "$yardstick" ]; then
    report yardstick "$yardstick"
fi
