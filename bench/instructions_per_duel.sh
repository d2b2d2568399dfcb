#!/bin/sh
# Instructions per simulated duel: callgrind counts lumare-sim's instructions for 2N and for N seeded
# duels, and the difference divided by N leaves out the start of the process and the loading of the
# tables. Instruction counts do not depend on the machine's load, so the figure can be compared from
# one run to the next (a faster build or the same build on a busy machine gives the same count).
#
#   bench/instructions_per_duel.sh [BUILD_DIR] [N] [SEED]      (defaults: build 1000 3)
#
# Any further lumare-sim options can be given in LUMARE_SIM_OPTIONS (default: none, the defaults).
# LUMARE_SIM_YARDSTICK=OTHER_BUILD_DIR measures that build's lumare-sim in the same run (e.g. a build
# of the commit before a change) and prints both figures.
#
# Beside the whole it prints the rules' own share: the instructions spent in the code of rules/ (the
# battle's arithmetic, the techniques, abilities, deaths and outcome, counted where they were
# compiled, inlined parts included), by the same difference of the two runs.
set -eu

build=${1:-build}
n=${2:-1000}
seed=${3:-3}
yardstick=${LUMARE_SIM_YARDSTICK:-}
if ! command -v valgrind >/dev/null 2>&1; then
    echo "instructions_per_duel: valgrind is not installed" >&2
    exit 2
fi
for dir in "$build" $yardstick; do
    if [ ! -x "$dir/tools/lumare_sim/lumare-sim" ]; then
        echo "instructions_per_duel: no $dir/tools/lumare_sim/lumare-sim (build first, or give the build folder)" >&2
        exit 2
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

# Runs `--duels $2` of build $1 (tag $3) under callgrind; its total is left in $scratch/total.$3.$2.
count() {
    # shellcheck disable=SC2086
    if valgrind --tool=callgrind --callgrind-out-file="$scratch/out.$3.$2" \
        "$1/tools/lumare_sim/lumare-sim" --duels "$2" --seed "$seed" --quiet ${LUMARE_SIM_OPTIONS:-} \
        >"$scratch/sim.$3.$2" 2>"$scratch/log.$3.$2"; then
        sed -n 's/^==[0-9]*== Collected : *\([0-9][0-9]*\).*/\1/p' "$scratch/log.$3.$2" | tail -n 1 >"$scratch/total.$3.$2"
    else
        cat "$scratch/sim.$3.$2" "$scratch/log.$3.$2" >&2
    fi
}

# The instructions of run $1 spent in rules/, from its callgrind output.
rules_share() {
    callgrind_annotate --inclusive=no --auto=no --threshold=100 "$scratch/out.$1" 2>/dev/null |
        awk '/ rules\/| \/.*\/rules\// { gsub(",", "", $1); if ($1 ~ /^[0-9]+$/) sum += $1 } END { print sum + 0 }'
}

# Prints the figure of tag $1 ($2 names it).
report() {
    one=$(cat "$scratch/total.$1.$n" 2>/dev/null || true)
    two=$(cat "$scratch/total.$1.$twice" 2>/dev/null || true)
    if [ -z "$one" ] || [ -z "$two" ]; then
        echo "instructions_per_duel: callgrind gave no total for $2" >&2
        exit 1
    fi
    echo "$2: lumare-sim --seed $seed ${LUMARE_SIM_OPTIONS:-}: $one instructions for $n duels, $two for $twice"
    echo "$2: instructions per duel: $(((two - one) / n))"
    if command -v callgrind_annotate >/dev/null 2>&1; then
        rules_one=$(rules_share "$1.$n")
        rules_two=$(rules_share "$1.$twice")
        # A build from before the rules had a folder of their own has no share to show.
        if [ "$rules_two" -gt 0 ]; then
            echo "$2: of which the rules (rules/): $(((rules_two - rules_one) / n))"
        fi
    fi
}

# The runs side by side: the counts do not depend on each other or on the load.
twice=$((2 * n))
count "$build" "$n" this &
count "$build" "$twice" this &
if [ -n "$yardstick" ]; then
    count "$yardstick" "$n" yardstick &
    count "$yardstick" "$twice" yardstick &
fi
wait
report this "$build"
if [ -n "$yardstick" ]; then
    report yardstick "$yardstick"
fi
