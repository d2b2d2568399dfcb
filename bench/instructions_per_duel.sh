#!/bin/sh
# Instructions per simulated duel: callgrind counts lumare-sim's instructions for 2N and for N seeded
# duels, and the difference divided by N leaves out the start of the process and the loading of the
# tables. Instruction counts do not depend on the machine's load, so the figure can be compared from
# one run to the next (a faster build or the same build on a busy machine gives the same count).
#
#   bench/instructions_per_duel.sh [BUILD_DIR] [N] [SEED]      (defaults: build 1000 3)
#
# Any further lumare-sim options can be given in LUMARE_SIM_OPTIONS (default: none, the defaults).
set -eu

build=${1:-build}
n=${2:-1000}
seed=${3:-3}
sim="$build/tools/lumare_sim/lumare-sim"
if [ ! -x "$sim" ]; then
    echo "instructions_per_duel: no $sim (build first, or give the build folder)" >&2
    exit 2
fi
if ! command -v valgrind >/dev/null 2>&1; then
    echo "instructions_per_duel: valgrind is not installed" >&2
    exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

# Runs `--duels $1` under callgrind; its total is left in $scratch/total.$1.
count() {
    # shellcheck disable=SC2086
    if valgrind --tool=callgrind --callgrind-out-file="$scratch/out.$1" \
        "$sim" --duels "$1" --seed "$seed" --quiet ${LUMARE_SIM_OPTIONS:-} >"$scratch/sim.$1" 2>"$scratch/log.$1"; then
        sed -n 's/^==[0-9]*== Collected : *\([0-9][0-9]*\).*/\1/p' "$scratch/log.$1" | tail -n 1 >"$scratch/total.$1"
    else
        cat "$scratch/sim.$1" "$scratch/log.$1" >&2
    fi
}

# The two runs side by side: the counts do not depend on each other or on the load.
twice=$((2 * n))
count "$n" &
count "$twice" &
wait
one=$(cat "$scratch/total.$n" 2>/dev/null || true)
two=$(cat "$scratch/total.$twice" 2>/dev/null || true)
if [ -z "$one" ] || [ -z "$two" ]; then
    echo "instructions_per_duel: callgrind gave no total" >&2
    exit 1
fi
per_duel=$(((two - one) / n))
echo "lumare-sim --seed $seed ${LUMARE_SIM_OPTIONS:-}: $one instructions for $n duels, $two for $twice"
echo "instructions per duel: $per_duel"
