#!/usr/bin/env bash
# The benchmark kit: builds the programs in release mode (build-bench/),
# generates the workloads (seed 7) into a scratch folder, runs each several
# times against its baseline, every run checked, and prints a table of
# medians and of ratios measured in the same run.
#
#   bench/run.sh [RUNS]        RUNS: counted runs of each command (default 7)
#
# Environment: BENCH_DIR, the scratch folder (default: a new one under /tmp,
# removed at the end); SEED (default 7).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
seed=${SEED:-7}
build=$repo/build-bench

need() {  # command, Debian package
    command -v "$1" >/dev/null 2>&1 && return
    echo "installing $2 ..." >&2
    apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" >/dev/null
}
need strace strace
need cmake cmake

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target memtes restore demo make_workloads time_runs one_line >/dev/null
cmake --build "$build" -j "$(nproc)" --target io_micro >/dev/null 2>&1 || true

if [[ -n ${BENCH_DIR:-} ]]; then
    work=$BENCH_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d /tmp/talix-bench.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi
"$build/bench/make_workloads" "$seed" "$work"
mkdir -p "$work/startup"
cp "$repo/examples/TALIX.PAR" "$work/startup/"

time_runs() { "$build/bench/time_runs" -n "$runs" "$@"; }
restore=$build/restore/restore demo=$build/demo/demo memtes=$build/memtes/memtes cat=$(command -v cat)
results=$work/results.txt
: >"$results"

echo "recount ..." >&2
time_runs --label recount -C "$work/recount" -i answers.txt --copy given.DRC TALIX.DRC \
    --same TALIX.DRC expected.DRC -- "$restore" \
    --vs --label cat-recount -- "$cat" "$work/recount/BIG.DAT" >>"$results"
echo "questions ..." >&2
time_runs --label questions -C "$work/questions" -i answers.txt --copy given.DRC TALIX.DRC \
    --same TALIX.DRC expected.DRC -- "$restore" >>"$results"
echo "pages ..." >&2
lines=$(cat "$work/pages/lines.txt")
time_runs --label pages -C "$work/pages" -o out.txt --lines out.txt "$lines" -- "$demo" \
    --vs --label cat-pages -C "$work/pages" -o copy.txt -- "$cat" d.dat >>"$results"
rm -f "$work/pages/out.txt" "$work/pages/copy.txt"
echo "start-up ..." >&2
time_runs -w 3 --label start-up -C "$work/startup" --rm POOL.SAV -o out.txt --lines out.txt 4 -- "$memtes" \
    --vs --label one-line -o /dev/null -- "$build/bench/one_line" >>"$results"

# System calls of the questions: all of them, and the catalogue's reads
# (the catalogue is the first file restore opens: descriptor 3).
(cd "$work/questions" && cp given.DRC TALIX.DRC &&
    strace -f -o "$work/trace.txt" "$restore" <answers.txt >/dev/null && cmp -s TALIX.DRC expected.DRC) ||
    { echo "bench: the traced questions run went wrong" >&2; exit 1; }
total_calls=$(grep -cv -e '^[0-9]* *+++' -e '^[0-9]* *---' "$work/trace.txt")
catalogue_reads=$(grep -c -E '^[0-9]+ +pread64\(3,' "$work/trace.txt")
scanned=$(cat "$work/questions/scanned.txt")

awk -v runs="$runs" -v total="$total_calls" -v creads="$catalogue_reads" -v scanned="$scanned" '
$1 == "run"   { ms[$2] = $3; lo[$2] = $4; hi[$2] = $5; kb[$2] = $6 }
$1 == "ratio" { r[$2] = $4; rlo[$2] = $5; rhi[$2] = $6 }
function row(name, what, base, goal) {
    printf "| %-9s | %-40s | %9.2f ms (%.2f-%.2f) | %9.2f ms | %5.2fx (%.2f-%.2f) | %s |\n",
        name, what, ms[name], lo[name], hi[name], ms[base], r[name], rlo[name], rhi[name], goal
}
END {
    q = 10000
    printf "%d counted runs of each command after a warm-up, alternating with its baseline; median (lowest-highest).\n\n", runs
    printf "| workload  | what                                     | program                 | baseline     | ratio               | goal |\n"
    printf "|-----------|------------------------------------------|-------------------------|--------------|---------------------|------|\n"
    row("recount", "32767 records x 200 words, vs cat", "cat-recount", "<= 1.3x")
    row("pages", "1 000 000 plain lines to a file, vs cat", "cat-pages", "<= 1.5x")
    row("start-up", "memtes, bundled example, vs one line", "one-line", "<= 1.5x")
    printf "\n| questions | value | goal |\n|---|---|---|\n"
    printf "| 10 000 answers over 10 000 entries | %.2f ms (%.2f-%.2f) | |\n", ms["questions"], lo["questions"], hi["questions"]
    printf "| questions per second | %.0f | >= 10 000 |\n", q / (ms["questions"] / 1000)
    printf "| system calls per question | %.2f | small constant |\n", total / q
    printf "| catalogue reads per 16 KiB scanned | %.3f (%d reads, %.1f MiB scanned) | <= 1 |\n",
        creads / (scanned / 16384), creads, scanned / 1048576
    printf "\n| program | peak memory | goal |\n|---|---|---|\n"
    printf "| restore (recount) | %d KiB | < 4 MB |\n", kb["recount"]
    printf "| restore (questions) | %d KiB | < 4 MB |\n", kb["questions"]
    printf "| demo (pages) | %d KiB | < 4 MB |\n", kb["pages"]
    printf "| memtes (start-up) | %d KiB | < 4 MB |\n", kb["start-up"]
    printf "| cat, one-line (for scale) | %d, %d KiB | |\n", kb["cat-pages"], kb["one-line"]
}' "$results"

echo
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), kernel $(uname -r)"

if [[ -x $build/bench/io_micro ]]; then
    echo
    echo "micro-benchmarks of the layer:"
    "$build/bench/io_micro" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_|^Benchmark|^-'
fi
