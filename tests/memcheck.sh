#!/usr/bin/env bash
# Runs the end-to-end tests with every program they start under valgrind's
# memcheck: any memory error or leak makes the program's exit status 99, so
# the test that started it fails. Builds into build-valgrind/ (or
# $VALGRIND_BUILD_DIR) without sanitizers; valgrind's reports are kept in
# the directory named at the end.
#
#   tests/memcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VALGRIND_BUILD_DIR:-build-valgrind}
if ! command -v valgrind >/dev/null; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q valgrind
fi
# Linked with the shared C library: memcheck watches the heap through it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALIX_FULLY_STATIC=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# The programs run as user nobody when the tests run as root: the reports go
# to a directory anyone may write, outside the scratch directories.
logs=$(mktemp -d /tmp/talix-valgrind-XXXXXX)
chmod 1777 "$logs"
# Children are followed, so that a test that starts its program through a
# shell has the program checked too.
# The C library's own leak is suppressed (tests/memcheck.supp).
export TALIX_TEST_WRAPPER="valgrind --tool=memcheck --trace-children=yes --error-exitcode=99 --leak-check=full \
--show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
--suppressions=$PWD/tests/memcheck.supp --log-file=$logs/%p.log"

mapfile -t tests < <(find "$build" -type f -perm -u+x \( -name '*_e2e_test' -o -name console_test \) | sort)
shards=4
start=$SECONDS
failed=0
pids=()
for t in "${tests[@]}"; do
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$t" --gtest_brief=1 >"$logs/${t##*/}.$i.out" 2>&1 &
    pids+=($!)
  done
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done

runs=$(find "$logs" -name '*.log' | wc -l)
bad=$( (grep -l 'ERROR SUMMARY: [1-9]' "$logs"/*.log || true) | wc -l)
incomplete=$( (grep -L 'ERROR SUMMARY' "$logs"/*.log || true) | wc -l)
for t in "${tests[@]}"; do
  status=passed
  grep -q FAILED "$logs/${t##*/}".*.out && status=FAILED
  echo "${t##*/}: $status"
done
echo "$runs runs under memcheck: $bad with errors or leaks, $incomplete without a summary; $((SECONDS - start)) s"
echo "reports in $logs"
[ "$failed" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$incomplete" -eq 0 ]
