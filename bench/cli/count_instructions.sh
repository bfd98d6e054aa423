#!/usr/bin/env bash
# Instructions per row of velmora-correct on a generated table, counted by valgrind's callgrind:
# (instructions of `velmora-correct -q --csv` on N rows - those on the header alone) / N, with the
# workers' instructions included. Callgrind counts exactly, so the figure repeats from run to run;
# a short table carries each worker's first batch, a long one shows the steady rows.
#   bench/cli/count_instructions.sh [BUILD_DIR] [N]
# BUILD_DIR defaults to build/default (with velmora-correct and bench_cli_table built); N to 20000.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
n=${2:-20000}
for program in velmora-correct bench_cli_table; do
    [[ -x "$build/bin/$program" ]] || { echo "count_instructions.sh: no $build/bin/$program; build it" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "count_instructions.sh: valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_cli_table" "$n" >"$work/rows.csv"
head -n 1 "$work/rows.csv" >"$work/header.csv"

# Total instructions of one run on the given table.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bin/velmora-correct" -q --csv "$1" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

base=$(instructions "$work/header.csv")
total=$(instructions "$work/rows.csv")
echo "instructions per table row (callgrind, $n rows of id,S,s,r,n): $(((total - base + n / 2) / n))"
