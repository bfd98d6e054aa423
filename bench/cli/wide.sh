#!/usr/bin/env bash
# Peak memory of velmora-correct on a wide table: 8,000 columns (S, s, r and 7,997 short cells)
# by 20,000 rows, about 330 MB, and on a header of 65,536 columns with a few rows.
#   bash bench/cli/wide.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
cmake --build "$build" --target velmora-correct >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# table COLUMNS ROWS: S, s, r, then cells c4... holding their column's number.
table() {
    mawk -v columns="$1" -v rows="$2" 'BEGIN {
        printf "S,s,r"
        for (i = 4; i <= columns; ++i) printf ",c%d", i
        printf "\n"
        for (j = 0; j < rows; ++j) {
            printf "13,9,.44"
            for (i = 4; i <= columns; ++i) printf ",%d", i % 100
            printf "\n"
        }
    }'
}
for size in "8000 20000" "65536 50"; do
    read -r columns rows <<<"$size"
    table "$columns" "$rows" >"$work/wide.csv"
    /usr/bin/time -o "$work/peak" -f '%e %M' "$build/bin/velmora-correct" -q --csv "$work/wide.csv" \
        >/dev/null
    read -r seconds peak <"$work/peak"
    printf '%s columns x %s rows (%s MB): %s s, peak memory %.1f MB\n' "$columns" "$rows" \
        "$(($(stat -c %s "$work/wide.csv") / 1000000))" "$seconds" "$(echo "$peak / 1024" | bc -l)"
done
