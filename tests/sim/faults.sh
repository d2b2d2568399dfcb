#!/usr/bin/env bash
# Builds lumare-sim with the deliberately wrong rule variants (LUMARE_FAULTS) in its own folder and
# runs it once per fault: each must stop with a divergence (exit 1) in the very duel in which the
# fault first changed anything, as the faults build counts it. A fault that changes both programs
# alike while they share their history can only show against a program started afresh: it must stop
# in the first duel begun afresh that it changed. The same build without a fault must play its
# duels cleanly.
#
#   faults.sh <source folder> <build folder for the faults build> [seed]
set -euo pipefail
src=$1
build=$2
seed=${3:-1}

cmake -S "$src" -B "$build" -G Ninja -DLUMARE_HEADLESS=ON -DLUMARE_FAULTS=ON >/dev/null
cmake --build "$build" --target lumare-sim >/dev/null
sim="$build/tools/lumare_sim/lumare-sim"

"$sim" --duels 300 --seed "$seed" --quiet >/dev/null || { echo "faults build fails without a fault"; exit 1; }

failed=0
while IFS=$'\t' read -r name what kind; do
    set +e
    out=$("$sim" --fault "$name" --seed "$seed" --duels 20000 --quiet)
    rc=$?
    set -e
    caught=$(sed -n 's/^lumare-sim: DIVERGENCE in duel \([0-9]*\) .*/\1/p' <<<"$out")
    if [[ $kind == alike ]]; then
        changed=$(sed -n 's/^fault .*first changed a duel begun afresh: duel \([0-9]*\) .*/\1/p' <<<"$out")
        where="the first duel begun afresh that it changed"
    else
        changed=$(sed -n 's/^fault .*: first changed duel \([0-9]*\) .*/\1/p' <<<"$out")
        where="where it first changed the duel"
    fi
    if [[ $rc -eq 1 && -n $caught && $caught == "$changed" ]]; then
        echo "caught $name ($what) in duel $caught, $where"
    else
        echo "NOT CAUGHT as it should be: $name ($what): exit $rc, reported in duel '${caught}', first changed duel '${changed}'"
        echo "$out" | head -20
        failed=1
    fi
done < <("$sim" --list-faults)
exit $failed
