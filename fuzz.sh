#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for a bounded time each.
#   ./fuzz.sh TARGET SECONDS   one target (fuzz_save, fuzz_data_file, ...; the "fuzz_" may be left off)
#   ./fuzz.sh all SECONDS      every target that the build holds, as many at once as there are cores
#   ./fuzz.sh list             the targets
# Builds in build-fuzz with clang, headless, with ASan and UBSan. Each run starts from the seeds in
# fuzz/corpus/<target>/ plus what earlier runs found (build-fuzz/corpus/<target>/); a crash, a
# sanitizer report, a broken property or an input that takes over 10 s stops it and leaves the input
# in build-fuzz/artifacts/<target>/. Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")"

target=${1:-}
seconds=${2:-20}
if [[ -z "$target" ]]; then
  sed -n '2,9s/^# \{0,1\}//p' "$0"
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
fi

build=build-fuzz
if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMARE_HEADLESS=ON -DLUMARE_SANITIZE=ON -DLUMARE_FUZZ=ON >/dev/null
else
  cmake $build >/dev/null
fi
cmake --build $build -j "$(nproc)" --target lumare_fuzzers

mapfile -t all < $build/fuzz/fuzzers.txt
if [[ "$target" == list ]]; then
  printf '%s\n' "${all[@]}"
  exit 0
fi
if [[ "$target" == all ]]; then
  targets=("${all[@]}")
else
  [[ "$target" == fuzz_* ]] || target="fuzz_$target"
  if ! printf '%s\n' "${all[@]}" | grep -qx -- "$target"; then
    echo "fuzz.sh: no target '$target'; there are: ${all[*]}" >&2
    exit 2
  fi
  targets=("$target")
fi

# One target's run; its verdict line goes to stdout, its findings to stderr.
run_one() {
  local t=$1 work=$build/corpus/$1 artifacts=$build/artifacts/$1
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$t"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t" >"$build/$t.log" 2>&1; then
    echo "== $t for ${seconds} s: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/$t.log" | tr '\n' ' ')"
  else
    {
      echo "!! $t found something; the log is $build/$t.log, the input in $artifacts/"
      grep -E 'ERROR|runtime error|property broken|SUMMARY|Test unit written' "$build/$t.log" | head -20
    } >&2
    return 1
  fi
}

# Each target runs on one core, so as many run side by side as there are cores (FUZZ_JOBS to
# change that): every target still gets its full time.
jobs=${FUZZ_JOBS:-$(nproc)}
declare -A running=()
failed=()
reap() {
  local pid
  wait -n -p pid "${!running[@]}" || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for t in "${targets[@]}"; do
  while ((${#running[@]} >= jobs)); do reap; done
  run_one "$t" &
  running[$!]=$t
done
while ((${#running[@]})); do reap; done
if ((${#failed[@]})); then
  echo "fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi
