#!/usr/bin/env bash
# Instructions per EvaluateCorrection (with its FormatResult text) on typed inputs, and per row of a
# generated table through the coefficient, counted by valgrind's callgrind: (instructions of a run
# of N evaluations - those of a run of none) / N. Callgrind counts instructions exactly, so the
# figures repeat from run to run.
#   bench/engine/count_instructions.sh [BUILD_DIR] [N]
# BUILD_DIR defaults to build/default (with engine_icount and engine_row_icount built); N to 80000.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
n=${2:-80000}
for driver in engine_icount engine_row_icount; do
    [[ -x "$build/bin/$driver" ]] || { echo "count_instructions.sh: no $build/bin/$driver; build it" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "count_instructions.sh: valgrind is not installed" >&2; exit 1; }

# Total instructions of one run of a driver with the given arguments.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

# DRIVER [ARGUMENTS AFTER THE COUNT]
per_run() {
    local driver=$build/bin/$1 base total
    shift
    base=$(instructions "$driver" 0 "$@")
    total=$(instructions "$driver" "$n" "$@")
    echo $(((total - base + n / 2) / n))
}

echo "instructions per evaluation (callgrind, N=$n):"
printf '  %-34s %6s\n' "all typed inputs in turn" "$(per_run engine_icount)"
index=0
grep -o '{"[^}]*"}' bench/engine/typed_inputs.h | while read -r input; do
    printf '  %-34s %6s\n' "$input" "$(per_run engine_icount "$index")"
    index=$((index + 1))
done

echo "instructions per table row, id,S,s,r,n as bench/cli/make_table.cpp writes them:"
printf '  %-34s %6s\n' "R, values alone" "$(per_run engine_row_icount values)" \
    "R and both ends, values alone" "$(per_run engine_row_icount interval)" \
    "the same, numbers viewed in place" "$(per_run engine_row_icount view-interval)" \
    "R alone, viewed in place" "$(per_run engine_row_icount view-values)" \
    "R with its four-decimal text" "$(per_run engine_row_icount text)"
