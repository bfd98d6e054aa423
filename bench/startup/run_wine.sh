#!/usr/bin/env bash
# Start-up benchmark of two Windows programs under Wine; bash bench/startup/run_wine.sh -h says
# how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Start-up benchmark of two Windows programs under Wine: the time from process start to the first
window being mapped (Velmora's splash window), and the peak working set, that is the peak
resident memory (VmHWM) of the program's Wine process SETTLE_MS after the map. Runs alternate in
interleaved pairs so that drift on the machine hits both programs alike.

  bash bench/startup/run_wine.sh [-n PAIRS] [-w WARMUPS] [-s SETTLE_MS] [-g GAP_S]
                                 [-m MAPWATCH] [-o SAMPLES_CSV] [-b B_ARGUMENT] A.exe B.exe

A is the program under test and B the baseline, for example build/windows/bin/Velmora.exe and
build/windows/bin/bare_window.exe (B_ARGUMENT, such as --label, is passed to B); the ratio is A
over B. Measure stripped programs, as they ship (the package's Velmora.exe): Wine reads a
program's debug sections into memory with the rest of it. The programs run in the project's Wine
prefix (tools/wine-env.sh) on a private Xvfb display with openbox, with a persistent wineserver,
so only the programs' own start-up is timed; GAP_S (default 0.5) seconds pass between runs.
MAPWATCH is the build machine's mapwatch (default build/default/bin/mapwatch, built by
cmake --build --preset default --target mapwatch).
A start under Wine varies far more than a native one (a bare window against itself has come out
anywhere from 0.85 to 1.31 on a 2-core machine that others were building on): measure on a
quiet machine, with 60 pairs or more where the ratio comes near its target.
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/../.." && pwd)
pairs=30
warmups=3
settle_ms=300
gap=0.5
mapwatch=$root/build/default/bin/mapwatch
samples=$root/build/windows/startup-wine-samples.csv
b_argument=""
while getopts "n:w:s:g:m:o:b:h" opt; do
    case $opt in
        n) pairs=$OPTARG ;;
        w) warmups=$OPTARG ;;
        s) settle_ms=$OPTARG ;;
        g) gap=$OPTARG ;;
        m) mapwatch=$(realpath "$OPTARG") ;;
        o) samples=$(realpath -m "$OPTARG") ;;
        b) b_argument=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
(($# == 2)) || usage
[[ $pairs =~ ^[1-9][0-9]*$ && $warmups =~ ^[0-9]+$ && $settle_ms =~ ^[0-9]+$ &&
   $gap =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage
a=$(realpath "$1")
b=$(realpath "$2")
for exe in "$a" "$b"; do
    [[ -f $exe ]] || { echo "run_wine.sh: $exe is missing; build it first" >&2; exit 1; }
done
[[ -x $mapwatch ]] || {
    echo "run_wine.sh: $mapwatch is missing; build it first" \
         "(cmake --build --preset default --target mapwatch; it needs libxcb1-dev)" >&2
    exit 1
}

# Everything below runs inside the project's Wine, on a display of its own.
if [[ -z ${VELMORA_WINE:-} || -z ${DISPLAY:-} ]]; then
    exec bash "$root/tools/wine-env.sh" -x -- bash "$0" -n "$pairs" -w "$warmups" \
        -s "$settle_ms" -g "$gap" -m "$mapwatch" -o "$samples" -b "$b_argument" "$a" "$b"
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
mkdir -p "$(dirname "$samples")"
echo "program,map_ms,peak_kb" >"$samples"

# One run of program A or B: appends "A|B,map_ms,peak_kb" to the samples unless it is a warm-up.
run() {
    local record=$1 label=$2 exe=$3 line
    local arguments=()
    [[ $label == B && -n $b_argument ]] && arguments=("$b_argument")
    line=$("$mapwatch" --settle-ms "$settle_ms" -- "$VELMORA_WINE" "$exe" "${arguments[@]}" \
        2>>"$log") || {
        echo "run_wine.sh: $exe failed; its output:" >&2
        tail -n 20 "$log" >&2
        exit 1
    }
    [[ $line =~ ^map_ms=([0-9.]+)\ peak_kb=([0-9]+)$ ]] || {
        echo "run_wine.sh: unexpected mapwatch output: $line" >&2
        exit 1
    }
    [[ $record == yes ]] && echo "$label,${BASH_REMATCH[1]},${BASH_REMATCH[2]}" >>"$samples"
    # Wine's server and explorer tidy up after a process for a while; the next start waits.
    sleep "$gap"
    return 0
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Display $DISPLAY; $warmups warm-up runs each, then $pairs interleaved pairs" >&2
for _ in $(seq "$warmups"); do
    run no A "$a"
    run no B "$b"
done
for i in $(seq "$pairs"); do
    # Alternating which goes first cancels any effect of running right after the other.
    if ((i % 2)); then
        run yes A "$a"
        run yes B "$b"
    else
        run yes B "$b"
        run yes A "$a"
    fi
    printf '.' >&2
done
echo >&2

# Minimum, quartiles and maximum of one column of one program's samples (linear interpolation
# between ranks).
quartiles() {
    awk -F, -v p="$1" -v c="$2" '$1 == p { print $c }' "$samples" | sort -g |
        awk '{ v[NR] = $1 }
             function q(f,   r, lo) { r = 1 + (NR - 1) * f; lo = int(r);
                                     return v[lo] + (r - lo) * (v[lo + 1] - v[lo]) }
             END { printf "%.3f %.3f %.3f %.3f %.3f\n", v[1], q(0.25), q(0.5), q(0.75), v[NR] }'
}
read -r at_min at_q1 at_med at_q3 at_max < <(quartiles A 2)
read -r bt_min bt_q1 bt_med bt_q3 bt_max < <(quartiles B 2)
read -r am_min am_q1 am_med am_q3 am_max < <(quartiles A 3)
read -r bm_min bm_q1 bm_med bm_q3 bm_max < <(quartiles B 3)

awk -v n="$pairs" -v settle="$settle_ms" -v a="$a" -v b="$b${b_argument:+ $b_argument}" \
    -v load="$load_before" -v load2="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v at="$at_med" -v atq1="$at_q1" -v atq3="$at_q3" -v atmin="$at_min" -v atmax="$at_max" \
    -v bt="$bt_med" -v btq1="$bt_q1" -v btq3="$bt_q3" -v btmin="$bt_min" -v btmax="$bt_max" \
    -v am="$am_med" -v amq1="$am_q1" -v amq3="$am_q3" -v ammin="$am_min" -v ammax="$am_max" \
    -v bm="$bm_med" -v bmq1="$bm_q1" -v bmq3="$bm_q3" -v bmmin="$bm_min" -v bmmax="$bm_max" '
BEGIN {
    rt = at / bt; rm = am / bm
    printf "Start-up under Wine: process start to first window mapped; peak working set (VmHWM) %d ms after the map\n", settle
    printf "A = %s\nB = %s\n", a, b
    printf "N = %d interleaved pairs; load average %s before, %s after\n\n", n, load, load2
    printf "%-26s %12s %12s %8s %8s\n", "", "A", "B", "A/B", "target"
    printf "%-26s %9.1f ms %9.1f ms %8.3f %8s  %s\n", "map time, median", at, bt, rt, "<= 1.10", rt <= 1.10 ? "meets" : "MISSES"
    printf "%-26s %5.1f-%-6.1f %5.1f-%-6.1f\n", "map time, IQR (ms)", atq1, atq3, btq1, btq3
    printf "%-26s %5.1f-%-6.1f %5.1f-%-6.1f\n", "map time, range (ms)", atmin, atmax, btmin, btmax
    printf "%-26s %9.1f MB %9.1f MB %8.3f\n", "peak working set, median", am / 1024, bm / 1024, rm
    printf "%-26s %5.1f-%-6.1f %5.1f-%-6.1f\n", "peak working set, IQR (MB)", amq1 / 1024, amq3 / 1024, bmq1 / 1024, bmq3 / 1024
    printf "%-26s %5.1f-%-6.1f %5.1f-%-6.1f\n", "peak working set, range (MB)", ammin / 1024, ammax / 1024, bmmin / 1024, bmmax / 1024
}'
echo
echo "Samples: $samples"
