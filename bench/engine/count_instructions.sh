#!/usr/bin/env bash
# Instructions per EvaluateCorrection (with its FormatResult text) on typed inputs, counted by
# valgrind's callgrind: (instructions of a run of N evaluations - those of a run of none) / N.
# Callgrind counts instructions exactly, so the figures repeat from run to run.
#   bench/engine/count_instructions.sh [DRIVER] [N]
# DRIVER defaults to build/default/bin/engine_icount (build it first); N to 80000.
set -euo pipefail
cd "$(dirname "$0")/../.."

driver=${1:-build/default/bin/engine_icount}
n=${2:-80000}
[[ -x "$driver" ]] || { echo "count_instructions.sh: no driver at $driver; build engine_icount" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "count_instructions.sh: valgrind is not installed" >&2; exit 1; }

# Total instructions of one run of the driver with the given arguments.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$driver" "$@" 2>&1 |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

per_evaluation() {
    local base total
    base=$(instructions 0)
    total=$(instructions "$n" "$@")
    echo $(((total - base + n / 2) / n))
}

echo "instructions per evaluation (callgrind, N=$n):"
printf '  %-34s %6s\n' "all typed inputs in turn" "$(per_evaluation)"
index=0
grep -o '{"[^}]*"}' bench/engine/typed_inputs.h | while read -r input; do
    printf '  %-34s %6s\n' "$input" "$(per_evaluation "$index")"
    index=$((index + 1))
done
