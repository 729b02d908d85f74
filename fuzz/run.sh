#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) with libFuzzer for SECONDS
# each, all at the same time, and reports per target the inputs executed,
# the corpus it grew and the crashes found.
#
#   fuzz/run.sh 600                 # every target, 10 minutes each
#   fuzz/run.sh 60 pool direct      # two targets, a minute each
#
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what
# it learns in build-fuzz/runs/<target>/corpus/ from run to run; crashes,
# hangs and inputs that break a property of this run go to
# build-fuzz/runs/<target>/crashes/, the log to build-fuzz/runs/<target>/log.
# FUZZ_BUILD_DIR and FUZZ_EXTRA_FLAGS are passed on to fuzz/build.sh. A crash does not end the run: the target is
# started again and goes on until its time is up.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
fuzz/build.sh >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do [ -x "$f" ] && targets+=("${f##*/fuzz_}"); done
fi

run_one() {
  local t=$1 dir=$build/runs/$1
  rm -rf "$dir/crashes"
  mkdir -p "$dir/corpus" "$dir/crashes"
  : >"$dir/log"
  local end=$((SECONDS + seconds))
  # libFuzzer stops at the first crash; start it again until the time is up.
  while [ $SECONDS -lt $end ]; do
    "$build/fuzz/fuzz_$t" -max_total_time=$((end - SECONDS)) -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/" \
      "$dir/corpus" "$root/fuzz/corpus/$t" >>"$dir/log" 2>&1 || true
  done
}

start=$SECONDS
for t in "${targets[@]}"; do run_one "$t" & done
wait

printf '%-10s %14s %8s %8s\n' target executions corpus crashes
total=0
for t in "${targets[@]}"; do
  dir=$build/runs/$t
  execs=$(grep -a 'stat::number_of_executed_units' "$dir/log" | awk '{s += $2} END {print s + 0}')
  crashes=$(find "$dir/crashes" -type f | wc -l)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  total=$((total + crashes))
  printf '%-10s %14s %8s %8s\n' "$t" "$execs" "$corpus" "$crashes"
done
echo "ran $((SECONDS - start)) s; crashes in $build/runs/*/crashes/"
[ "$total" -eq 0 ]
