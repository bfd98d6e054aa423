#!/usr/bin/env bash
# velmora-correct against the other tools a user might pick for a table, on the same generated
# tables in one run: DuckDB (from node, the npm registry's @duckdb/node-api), an awk one-liner,
# pandas and R with psych, each computing the plain formula in binary doubles where velmora-correct
# gives the exact correction. Wall time of the whole command, file to file (start-up included),
# best of 3 on 1,000,000 rows and on 10,000,000 (R and pandas only with FULL=1: they take minutes
# and gigabytes there), and peak memory; then how many of R's and velmora-correct's
# 1,000,000 rows are wrong (compare.py). With OLD=path/to/velmora-correct it also compares that
# build's output of the 1,000,000 rows with this one's, byte for byte.
# Installs what it needs: R, psych, pandas, bc and node from Debian (pandas run by Debian's own
# python3), DuckDB into build/bench-tools.
#   bash bench/cli/run.sh [BUILD_DIR]     (default build/default, with its benchmarks built)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build/default}
cmake --build "$build" --target velmora-correct bench_cli_table >/dev/null

missing=()
for package in r-base-core r-cran-psych python3-pandas bc time mawk; do
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]] ||
        missing+=("$package")
done
# Any node with its npm will do; Debian's where there is none.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
tools=$root/build/bench-tools
if [[ ! -d $tools/node_modules/@duckdb/node-api ]]; then
    mkdir -p "$tools"
    # A package of its own, so that npm installs here rather than into the nearest folder above
    # with one (the repository's), and node reads the script as CommonJS.
    [[ -f $tools/package.json ]] || echo '{"private": true}' >"$tools/package.json"
    (cd "$tools" && npm install --silent --no-audit --no-fund @duckdb/node-api@1.5.6-r.1 >/dev/null)
fi
cp bench/cli/duckdb_correct.js "$tools/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$(realpath "$build/bin/velmora-correct")
"$build/bin/bench_cli_table" 1000000 >"$work/m1.csv"
"$build/bin/bench_cli_table" 10000000 >"$work/m10.csv"

# Each tool as a command on $1 (the table) and $2 (its output).
declare -A commands=(
    [velmora]="\"$tool\" -q --csv \"\$1\" >\"\$2\""
    [duckdb]="node \"$tools/duckdb_correct.js\" \"\$1\" \"\$2\""
    [awk]="mawk -F, -v OFS=, 'NR == 1 { print \$0, \"R\"; next }
        { k = \$2 / \$3; print \$0, \$4 * k / sqrt(1 - \$4 * \$4 + \$4 * \$4 * k * k) }' \"\$1\" >\"\$2\""
    [pandas]="/usr/bin/python3 bench/cli/pandas_correct.py \"\$1\" \"\$2\""
    [psych]="Rscript bench/cli/psych.R \"\$1\" \"\$2\" >/dev/null"
)
names=(velmora duckdb awk pandas psych)

# run NAME ROWS TABLE OUTPUT: wall seconds, processor seconds (user and system, all threads) and
# peak memory of one run, added to $work/NAME.ROWS
run() {
    local start end
    # No run pays for writing back the output of the one before.
    sync
    start=$(date +%s.%N)
    /usr/bin/time -o "$work/usage" -f '%U %S %M' bash -c "${commands[$1]}" _ "$3" "$4"
    end=$(date +%s.%N)
    read -r user system peak < <(tail -1 "$work/usage")
    echo "$(echo "$end - $start" | bc -l) $(echo "$user + $system" | bc -l) $peak" >>"$work/$1.$2"
}

for name in "${names[@]}"; do
    for _ in 1 2 3; do run "$name" 1 "$work/m1.csv" "$work/$name.1.csv"; done
    if [[ ${FULL:-0} == 1 || ($name != pandas && $name != psych) ]]; then
        for _ in 1 2 3; do
            run "$name" 10 "$work/m10.csv" "$work/out.10.csv"
            rm -f "$work/out.10.csv"
        done
    fi
done

# The fastest run's wall and processor seconds; the largest peak memory in MB.
best() { sort -n "$1" | head -1 | cut -d' ' -f1,2; }
peak() { echo "$(sort -k3 -n "$1" | tail -1 | cut -d' ' -f3) / 1024" | bc -l; }
echo "load average while it ran: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %24s %24s %10s %10s\n' tool "1 M rows: wall (cpu)" "10 M rows: wall (cpu)" \
    "peak 1 M" "peak 10 M"
fastest=999
for name in "${names[@]}"; do
    read -r wall1 cpu1 < <(best "$work/$name.1")
    ten="-"
    peak10="-"
    if [[ -f $work/$name.10 ]]; then
        read -r wall10 cpu10 < <(best "$work/$name.10")
        ten=$(printf '%.2f s (%.2f s)' "$wall10" "$cpu10")
        peak10=$(printf '%.0f MB' "$(peak "$work/$name.10")")
    fi
    printf '%-10s %24s %24s %7.0f MB %10s\n' "$name" "$(printf '%.2f s (%.2f s)' "$wall1" "$cpu1")" \
        "$ten" "$(peak "$work/$name.1")" "$peak10"
    if [[ $name != velmora ]] && (($(echo "$wall1 < $fastest" | bc -l))); then fastest=$wall1; fi
done
read -r ours _ < <(best "$work/velmora.1")
printf 'velmora-correct against the fastest other tool on 1 M rows: %.2f times as fast\n' \
    "$(echo "$fastest / $ours" | bc -l)"
if [[ -n ${OLD:-} ]]; then
    "$OLD" -q --csv "$work/m1.csv" >"$work/old.1.csv"
    cmp "$work/old.1.csv" "$work/velmora.1.csv" &&
        echo "the output of $OLD on 1,000,000 rows is the same, byte for byte"
fi
python3 bench/cli/compare.py "$work/m1.csv" "$work/velmora.1.csv" "$work/psych.1.csv"
