#!/usr/bin/env bash
# Start-up benchmark of Velmora against a bare Qt window; bash bench/startup/run.sh -h says how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Start-up benchmark: time from process start to the first window being mapped (Velmora's splash
window), and the peak resident memory, of Velmora against a bare Qt window built in the same
tree. Runs are interleaved in pairs so that drift on the machine hits both programs alike.

  bash bench/startup/run.sh [-n PAIRS] [-w WARMUPS] [-s SETTLE_MS] [-d DISPLAY] [-t]
                            [-p PROGRAM] [BUILD_DIR]

BUILD_DIR (default build/default) must already hold bin/velmora, bin/bare_window and
bin/mapwatch; -p measures another copy of the program instead, such as an installed one (which
finds its icon in the icon theme, as the build tree's copy does not). Without -d, a private
Xvfb display with openbox is started and stopped again.
With -t the baseline also draws one line of text ("bare_window --text"), which shows how much
of the difference is the font stack that any text brings in.
EOF
    exit 2
}

pairs=30
warmups=3
settle_ms=300
display=""
baseline=(bare_window)
program=""
while getopts "n:w:s:d:tp:h" opt; do
    case $opt in
        n) pairs=$OPTARG ;;
        w) warmups=$OPTARG ;;
        s) settle_ms=$OPTARG ;;
        d) display=$OPTARG ;;
        t) baseline=(bare_window --text) ;;
        p) program=$(realpath "$OPTARG") ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
build=$(realpath "${1:-build/default}")
program=${program:-$build/bin/velmora}

for tool in bare_window mapwatch; do
    [[ -x "$build/bin/$tool" ]] || {
        echo "run.sh: $build/bin/$tool is missing; build the tree first" \
             "(mapwatch needs libxcb1-dev)" >&2
        exit 1
    }
done
[[ -x "$program" ]] || { echo "run.sh: $program is missing; build the tree first" >&2; exit 1; }

source "$(dirname "$0")/../../tools/xdisplay.sh"
work=$(mktemp -d)
cleanup() {
    xdisplay_stop
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "$display" ]]; then
    xdisplay_start 1280x1024x24
    display=$DISPLAY
fi

export DISPLAY=$display
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

samples="$build/startup-samples.csv"
echo "program,map_ms,peak_kb" >"$samples"

base="${baseline[*]}"

# One run: appends "name,map_ms,peak_kb" to the samples unless it is a warm-up. The name is
# "velmora" for the program, the baseline's command line for the baseline.
run() {
    local record=$1 name=$2 line
    shift 2
    local executable="$build/bin/$name"
    [[ $name == velmora ]] && executable=$program
    line=$("$build/bin/mapwatch" --settle-ms "$settle_ms" -- "$executable" "$@" \
           2>>"$work/programs.log") || {
        echo "run.sh: $name failed; its output:" >&2
        tail -n 20 "$work/programs.log" >&2
        exit 1
    }
    [[ $line =~ ^map_ms=([0-9.]+)\ peak_kb=([0-9]+)$ ]] || {
        echo "run.sh: unexpected mapwatch output: $line" >&2
        exit 1
    }
    if [[ $record == yes ]]; then
        echo "$name${1:+ $*},${BASH_REMATCH[1]},${BASH_REMATCH[2]}" >>"$samples"
    fi
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Display $DISPLAY; $warmups warm-up runs each, then $pairs interleaved pairs" >&2
for _ in $(seq "$warmups"); do
    run no velmora
    run no "${baseline[@]}"
done
for i in $(seq "$pairs"); do
    # Alternating which goes first cancels any effect of running right after the other.
    if ((i % 2)); then
        run yes velmora
        run yes "${baseline[@]}"
    else
        run yes "${baseline[@]}"
        run yes velmora
    fi
    printf '.' >&2
done
echo >&2

# Quartiles of one column of one program's samples (linear interpolation between ranks).
quartiles() {
    local name=$1 column=$2
    awk -F, -v p="$name" -v c="$column" '$1 == p { print $c }' "$samples" | sort -g |
        awk '{ v[NR] = $1 }
             function q(f,   r, lo) { r = 1 + (NR - 1) * f; lo = int(r);
                                     return v[lo] + (r - lo) * (v[lo + 1] - v[lo]) }
             END { printf "%.3f %.3f %.3f %.3f %.3f\n", v[1], q(0.25), q(0.5), q(0.75), v[NR] }'
}

read -r vt_min vt_q1 vt_med vt_q3 vt_max < <(quartiles velmora 2)
read -r bt_min bt_q1 bt_med bt_q3 bt_max < <(quartiles "$base" 2)
read -r vm_min vm_q1 vm_med vm_q3 vm_max < <(quartiles velmora 3)
read -r bm_min bm_q1 bm_med bm_q3 bm_max < <(quartiles "$base" 3)

awk -v n="$pairs" -v settle="$settle_ms" -v base="$base" -v prog="$program" \
    -v load="$load_before" -v load2="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v vt="$vt_med" -v vtq1="$vt_q1" -v vtq3="$vt_q3" -v vtmin="$vt_min" -v vtmax="$vt_max" \
    -v bt="$bt_med" -v btq1="$bt_q1" -v btq3="$bt_q3" -v btmin="$bt_min" -v btmax="$bt_max" \
    -v vm="$vm_med" -v vmq1="$vm_q1" -v vmq3="$vm_q3" -v vmmin="$vm_min" -v vmmax="$vm_max" \
    -v bm="$bm_med" -v bmq1="$bm_q1" -v bmq3="$bm_q3" -v bmmin="$bm_min" -v bmmax="$bm_max" '
function verdict(r, t) { return r <= t ? "meets" : "MISSES" }
BEGIN {
    rt = vt / bt; rm = vm / bm
    printf "Start-up: process start to first window mapped; peak RSS (VmHWM) %d ms after the map\n", settle
    printf "velmora = %s\n", prog
    printf "N = %d interleaved pairs; load average %s before, %s after\n\n", n, load, load2
    printf "%-24s %12s %12s %8s %8s\n", "", "velmora", base, "ratio", "target"
    printf "%-24s %9.1f ms %9.1f ms %8.3f %8s  %s\n", "map time, median", vt, bt, rt, "<= 1.10", verdict(rt, 1.10)
    printf "%-24s %5.1f-%-6.1f %5.1f-%-6.1f\n", "map time, IQR (ms)", vtq1, vtq3, btq1, btq3
    printf "%-24s %5.1f-%-6.1f %5.1f-%-6.1f\n", "map time, range (ms)", vtmin, vtmax, btmin, btmax
    printf "%-24s %9.1f MB %9.1f MB %8.3f %8s  %s\n", "peak memory, median", vm / 1024, bm / 1024, rm, "<= 1.15", verdict(rm, 1.15)
    printf "%-24s %5.1f-%-6.1f %5.1f-%-6.1f\n", "peak memory, IQR (MB)", vmq1 / 1024, vmq3 / 1024, bmq1 / 1024, bmq3 / 1024
    printf "%-24s %5.1f-%-6.1f %5.1f-%-6.1f\n", "peak memory, range (MB)", vmmin / 1024, vmmax / 1024, bmmin / 1024, bmmax / 1024
}'
echo
echo "Samples: $samples"
