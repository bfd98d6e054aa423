#!/usr/bin/env bash
# range_correct against psych's rangeCorrection on the same million rows in one R session (the
# generated table of bench/cli, one row in a hundred extreme): the time of each call and the
# memory it takes, with one thread and with one per core.
# Needs the source package that bash tools/r-package.sh builds, and a build with the table
# generator.
#   bash bench/r/run.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
tarball=$(ls build/r/velmora_*.tar.gz 2>/dev/null | head -n 1)
[[ -n $tarball ]] || { echo "bench/r/run.sh: no source package: run bash tools/r-package.sh" >&2; exit 2; }
cmake --build "$build" --target bench_cli_table >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_cli_table" 1000000 >"$work/table.csv"
R CMD INSTALL --library="$work" "$tarball" >/dev/null 2>&1
R_LIBS="$work" Rscript bench/r/range_correct.R "$work/table.csv"
