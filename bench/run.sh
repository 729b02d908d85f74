#!/usr/bin/env bash
# The benchmark kit: builds the programs and their floors in release mode
# (build-bench/), generates the workloads (seed 7) at three sizes into a
# scratch folder, runs each program several times alternating with its floor
# and with `cat`, every run checked, and prints a table of medians and of
# ratios measured in the same run.
#
#   bench/run.sh [RUNS]        RUNS: counted runs of each command (default 7)
#
# A floor (bench/floor_*.c) is a plain C program that makes the same bytes,
# or the same system calls, by the same rules as the program, with nothing
# of the layer: the ratio against it is the layer's cost. Its output is
# checked equal to the program's on every run. `cat` is shown for scale
# only: it copies inside the kernel and writes fewer bytes.
#
# Environment: BENCH_DIR, the scratch folder (default: a new one under /tmp,
# removed at the end); SEED (default 7); JOBS, the build's parallel jobs
# (default: every processor); BENCH_BUILD_DIR (build-bench) and
# BENCH_CMAKE_OPTIONS, a build of other options beside it (the line-end
# scan's word form on x86-64: -DTALIX_VECTOR_LINE_ENDS=OFF).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
seed=${SEED:-7}
build=${BENCH_BUILD_DIR:-$repo/build-bench}

need() {  # command, Debian package
    command -v "$1" >/dev/null 2>&1 && return
    echo "installing $2 ..." >&2
    apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" >/dev/null
}
need strace strace
need cmake cmake

# shellcheck disable=SC2086 # the options are words
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF ${BENCH_CMAKE_OPTIONS:-} >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target talix_programs make_workloads time_runs one_line \
    floor_pages floor_codepage floor_restore floor_restore_identity floor_startup >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target io_micro >/dev/null 2>&1 || true

if [[ -n ${BENCH_DIR:-} ]]; then
    work=$BENCH_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d /tmp/talix-bench.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi

time_runs() { "$build/bench/time_runs" -n "$runs" "$@"; }
. "$build/programs.sh"
restore=${talix_built[restore]} demo=${talix_built[demo]} memtes=${talix_built[memtes]} cat=$(command -v cat)
inspect=${talix_built[talix-inspect]}
floors=$build/bench
results=$work/results.txt
: >"$results"

# The workloads at a quarter, a half and the whole of their sizes; each
# result line is tagged with its size.
for q in 1 2 4; do
    w=$work/q$q
    "$build/bench/make_workloads" "$seed" "$w" "$q"
    # The new files written out before the timing, not by the kernel during it.
    sync
    tag() { sed "s/^\(run\|ratio\) /\1 $q /"; }
    echo "size $q/4: recount ..." >&2
    time_runs --label recount -C "$w/recount" -i answers.txt -o out.txt --copy given.DRC TALIX.DRC \
        --same TALIX.DRC expected.DRC -- "$restore" \
        --vs --label floor-recount -C "$w/recount" -i answers.txt -o floor.txt --copy given.DRC TALIX.DRC \
        --same TALIX.DRC expected.DRC --same floor.txt out.txt -- "$floors/floor_restore" \
        --vs --label cat-recount -- "$cat" "$w/recount/BIG.DAT" | tag >>"$results"
    echo "size $q/4: questions ..." >&2
    time_runs --label questions -C "$w/questions" -i answers.txt -o out.txt --copy given.DRC TALIX.DRC \
        --same TALIX.DRC expected.DRC -- "$restore" \
        --vs --label floor-questions -C "$w/questions" -i answers.txt -o floor.txt --copy given.DRC TALIX.DRC \
        --same TALIX.DRC expected.DRC --same floor.txt out.txt -- "$floors/floor_restore" \
        --vs --label identity-questions -C "$w/questions" -i answers.txt -o identity.txt --copy given.DRC TALIX.DRC \
        --same TALIX.DRC expected.DRC --same identity.txt out.txt -- "$floors/floor_restore_identity" | tag >>"$results"
    echo "size $q/4: pages ..." >&2
    lines=$(cat "$w/pages/lines.txt")
    time_runs --label pages -C "$w/pages" -o out.txt --lines out.txt "$lines" -- "$demo" \
        --vs --label floor-pages -C "$w/pages" -o floor.txt --same floor.txt out.txt -- "$floors/floor_pages" \
        --vs --label cat-pages -C "$w/pages" -o copy.txt -- "$cat" d.dat | tag >>"$results"
    rm -f "$w/pages/out.txt" "$w/pages/floor.txt" "$w/pages/copy.txt"
    if [[ $q == 4 ]]; then
        # demo with code page 852 in a UTF-8 locale, against the same run
        # unset and against the pages' floor converting by its table.
        for kind in plain dense; do
            echo "size $q/4: code page, $kind letters ..." >&2
            d=$w/codepage/$kind
            time_runs --label "codepage-$kind" -C "$d" -o out.txt --lines out.txt "$lines" \
                --env LC_ALL=C.UTF-8 --env TALIX_CODEPAGE=852 -- "$demo" \
                --vs --label "unset-codepage-$kind" -C "$d" -o unset.txt --lines unset.txt "$lines" \
                --env LC_ALL=C.UTF-8 --env TALIX_CODEPAGE -- "$demo" \
                --vs --label "floor-codepage-$kind" -C "$d" -o floor.txt --same floor.txt out.txt \
                -- "$floors/floor_codepage" | tag >>"$results"
            rm -f "$d/out.txt" "$d/unset.txt" "$d/floor.txt"
        done
    fi
    echo "size $q/4: inspect ..." >&2
    time_runs --label inspect -C "$w/inspect" -- "$inspect" catalogue --json | tag >>"$results"
    echo "recount $(cat "$w/recount/records.txt") $q" >>"$results"
    echo "questions $(( $(cat "$w/questions/scanned.txt") / 40 )) $q" >>"$results"
    echo "pages $lines $q" >>"$results"
    echo "inspect $(cat "$w/inspect/entries.txt") $q" >>"$results"
done

echo "start-up ..." >&2
mkdir -p "$work/startup"
cp "$repo/examples/TALIX.PAR" "$work/startup/"
time_runs -w 3 --label start-up -C "$work/startup" --rm POOL.SAV -o out.txt --lines out.txt 4 -- "$memtes" \
    --vs --label floor-start-up -C "$work/startup" --rm POOL.SAV -o floor.txt --same floor.txt out.txt \
    -- "$floors/floor_startup" \
    --vs --label one-line -o /dev/null -- "$build/bench/one_line" | sed 's/^\(run\|ratio\) /\1 4 /' >>"$results"

# System calls of the whole questions workload: all of them, and the
# catalogue's reads (the catalogue is the first file restore opens:
# descriptor 3).
q4=$work/q4/questions
(cd "$q4" && cp given.DRC TALIX.DRC &&
    strace -f -o "$work/trace.txt" "$restore" <answers.txt >/dev/null && cmp -s TALIX.DRC expected.DRC) ||
    { echo "bench: the traced questions run went wrong" >&2; exit 1; }
total_calls=$(grep -cv -e '^[0-9]* *+++' -e '^[0-9]* *---' "$work/trace.txt")
catalogue_reads=$(grep -c -E '^[0-9]+ +pread64\(3,' "$work/trace.txt")
questions=$(grep -c . "$q4/answers.txt")

# The inspector's reads of the data files of the largest catalogue: about one
# of each file (16), not one an entry.
(cd "$work/q4/inspect" && strace -f -y -o "$work/inspect-trace.txt" "$inspect" catalogue --json >/dev/null) ||
    { echo "bench: the traced inspect run went wrong" >&2; exit 1; }
data_reads=$(grep -c -E '^[0-9]+ +pread64\([0-9]+<[^>]*/D[0-9]+\.DAT>' "$work/inspect-trace.txt")

awk -v runs="$runs" -v total="$total_calls" -v creads="$catalogue_reads" -v questions="$questions" \
    -v dreads="$data_reads" '
$1 == "run"   { ms[$2, $3] = $4; lo[$2, $3] = $5; hi[$2, $3] = $6; kb[$2, $3] = $7 }
$1 == "ratio" { rm[$2, $3, $4] = $5; rlo[$2, $3, $4] = $6; rhi[$2, $3, $4] = $7 }
NF == 3       { work[$1, $3] = $2 }
function ratio(q, name, base) {
    return sprintf("%.2fx (%.2f-%.2f)", rm[q, name, base], rlo[q, name, base], rhi[q, name, base])
}
function row(q, name, what, goal, other) {
    printf "| %-9s | %-34s | %8.2f ms | %8.2f ms | %-18s | %-18s | %s |\n", name, what, ms[q, name],
        ms[q, "floor-" name], ratio(q, name, "floor-" name), other ? ratio(q, name, other) : "", goal
}
END {
    printf "%d counted runs of each command after a warm-up, alternating with its floor; median (lowest-highest).\n\n", runs
    printf "| workload  | what                               | program     | floor       | ratio to floor     | ratio to cat/one-line | goal |\n"
    printf "|-----------|------------------------------------|-------------|-------------|--------------------|--------------------|------|\n"
    row(4, "pages", "1 000 000 plain lines to a file", "<= 1.15x", "cat-pages")
    row(4, "questions", "10 000 answers, 10 000 entries", "<= 1.10x", "")
    row(4, "start-up", "memtes, bundled example", "<= 1.15x", "one-line")
    row(4, "recount", "32 767 records of 400 bytes", "<= 1.2x", "cat-recount")
    printf "\n| code page 852, UTF-8 | what | set | unset | floor | set to unset | set to floor | goal |\n|---|---|---|---|---|---|---|---|\n"
    split("plain dense", kinds, " ")
    what["plain"] = "1 000 000 lines, one in 16 with letters"; what["dense"] = "1 000 000 lines of č, š, ž"
    for (i = 1; i <= 2; ++i) {
        n = "codepage-" kinds[i]
        printf "| %s | %s | %.2f ms | %.2f ms | %.2f ms | %s | %s | <= 1.15x %s |\n", kinds[i], what[kinds[i]],
            ms[4, n], ms[4, "unset-" n], ms[4, "floor-" n], ratio(4, n, "unset-" n), ratio(4, n, "floor-" n),
            i == 1 ? "unset" : "floor"
    }
    printf "\nquestions per second (whole size): %.0f (floor %.0f); system calls per question: %.2f; catalogue reads: %d\n",
        questions / (ms[4, "questions"] / 1000), questions / (ms[4, "floor-questions"] / 1000), total / questions, creads
    printf "questions against the floor that also asks what each data file is, as the open must: %s\n",
        ratio(4, "questions", "identity-questions")
    # Linear growth: the cost of each unit of work added from one size to
    # the next stays the same (a fixed start-up cost is in every size).
    printf "\n| workload | work at 1/4, 1/2, whole | program ms at 1/4, 1/2, whole | ns per unit added: 1/4 to 1/2, 1/2 to whole | ratio to floor at 1/4, 1/2, whole |\n|---|---|---|---|---|\n"
    split("pages questions recount", names, " ")
    unit["pages"] = "lines"; unit["questions"] = "entries read"; unit["recount"] = "records"
    for (i = 1; i <= 3; ++i) {
        n = names[i]
        printf "| %s | %d, %d, %d %s | %.2f, %.2f, %.2f | %.1f, %.1f | %.2f, %.2f, %.2f |\n", n,
            work[n, 1], work[n, 2], work[n, 4], unit[n], ms[1, n], ms[2, n], ms[4, n],
            (ms[2, n] - ms[1, n]) * 1e6 / (work[n, 2] - work[n, 1]), (ms[4, n] - ms[2, n]) * 1e6 / (work[n, 4] - work[n, 2]),
            rm[1, n, "floor-" n], rm[2, n, "floor-" n], rm[4, n, "floor-" n]
    }
    printf "\ntalix-inspect catalogue --json, %d entries over 16 data files: %.2f ms (%.2f-%.2f); at 1/4, 1/2: %.2f, %.2f ms; reads of the data files: %d\n",
        work["inspect", 4], ms[4, "inspect"], lo[4, "inspect"], hi[4, "inspect"], ms[1, "inspect"], ms[2, "inspect"], dreads
    printf "\n| program | peak memory | goal |\n|---|---|---|\n"
    printf "| restore (recount) | %d KiB | <= 2 MiB |\n", kb[4, "recount"]
    printf "| restore (questions) | %d KiB | <= 2 MiB |\n", kb[4, "questions"]
    printf "| demo (pages) | %d KiB | <= 2 MiB |\n", kb[4, "pages"]
    printf "| demo (pages, code page 852, dense letters) | %d KiB | <= 2 MiB |\n", kb[4, "codepage-dense"]
    printf "| memtes (start-up) | %d KiB | <= 2 MiB |\n", kb[4, "start-up"]
}' "$results"

echo
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), kernel $(uname -r)"

if [[ -x $build/bench/io_micro ]]; then
    echo
    echo "micro-benchmarks of the layer:"
    "$build/bench/io_micro" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_|^Benchmark|^-'
fi
