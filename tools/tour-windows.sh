#!/usr/bin/env bash
# A tour of Velmora.exe under Wine at 100 % and 200 %, with screenshots; bash tools/tour-windows.sh -h
# says how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
A guided tour of Velmora.exe under Wine on a virtual X display with a window manager, at 100 %
and at 200 % (Windows' LogPixels 96 and 192): the splash window, the main window, 13, 9 and .44
typed, the result, a rule's message box, the help window and the About window shown again from
the title picture; a screenshot of each, in FOLDER/100 and FOLDER/200. Prints where they are.

  bash tools/tour-windows.sh [-d DPI]... [EXE [FOLDER]]

EXE defaults to build/windows/bin/Velmora.exe, built first (with the packages it needs) when it
is not there yet; FOLDER defaults to build/windows/tour; each -d replaces the two scales with the
ones given.
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
scales=()
while getopts "d:h" opt; do
    case $opt in
        d) scales+=("$OPTARG") ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
((${#scales[@]})) || scales=(96 192)
if [[ -z ${1:-} && ! -f $root/build/windows/bin/Velmora.exe ]]; then
    bash "$root/tools/deps.sh" windows
    (cd "$root" && cmake --preset windows >/dev/null &&
        cmake --build --preset windows -j"$(nproc)" --target Velmora)
fi
exe=$(realpath "${1:-$root/build/windows/bin/Velmora.exe}")
shots=$(realpath -m "${2:-$root/build/windows/tour}")
[[ -f $exe ]] || { echo "tour-windows.sh: $exe is missing; build it first" >&2; exit 1; }

# One scale, inside the project's Wine on a display of its own.
if [[ -n ${VELMORA_TOUR_DPI:-} ]]; then
    dpi=$VELMORA_TOUR_DPI
    folder=$shots/$((dpi * 100 / 96))
    mkdir -p "$folder"
    rm -f "$folder"/*.png
    scale() { echo $(($1 * dpi / 96)); }

    # Polls every 50 ms for a visible window of the program whose title is exactly $1.
    wait_window() {
        for _ in $(seq 200); do
            local id
            for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
                [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]] && { echo "$id"; return 0; }
            done
            sleep 0.05
        done
        echo "tour-windows.sh: no window '$1' appeared" >&2
        return 1
    }
    # Clicks a point of a window's content area, given in 96-dpi pixels; the X window begins
    # with the menu bar, whose height is what the content area leaves of it.
    click() {
        local id=$1 x=$2 y=$3 content_height=$4
        eval "$(xdotool getwindowgeometry --shell "$id")"
        local bar=$((HEIGHT - $(scale "$content_height")))
        xdotool mousemove --window "$id" "$(scale "$x")" $((bar + $(scale "$y"))) click 1
    }
    shot() {
        sleep 0.6
        import -window root "$folder/$1.png"
        echo "  $folder/$1.png: $2"
    }

    echo "At $((dpi * 100 / 96)) % (LogPixels $dpi):"
    (cd "$folder" && exec "$VELMORA_WINE" "$exe" </dev/null >/dev/null 2>&1) &
    program=$!
    splash=$(wait_window "")
    shot 1-splash "the splash window: title picture and notice, 450 x 300"
    xdotool mousemove --window "$splash" "$(scale 200)" "$(scale 150)" click 1

    main=$(wait_window "Range Restriction")
    shot 2-main "the main window, empty: menu bar, title picture, credit line, captions, buttons"
    xdotool windowactivate --sync "$main"
    xdotool type --delay 80 "13"
    xdotool key Tab
    xdotool type --delay 80 "9"
    xdotool key Tab
    xdotool type --delay 80 ".44"
    shot 3-typed "13, 9 and .44 typed into the three fields"
    click "$main" 80 432 480
    shot 4-computed "Compute pressed: the corrected coefficient .5777 and its caption"

    click "$main" 480 436 480
    sleep 0.3
    click "$main" 80 432 480
    box=$(wait_window "Velmora")
    shot 5-message "Clear, then Compute: the first rule's message, warning icon, title Velmora"
    xdotool windowactivate --sync "$box" key Return

    click "$main" 280 436 480
    wait_window "Tessaly Info" >/dev/null
    shot 6-help "the help window: the help text, wrapped, with its vertical scroll bar"

    click "$main" 280 40 480
    wait_window "" >/dev/null
    shot 7-about "the title picture pressed: the About window in front of the main window"

    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    status=0
    wait "$program" || status=$?
    echo "  Velmora ended with exit status $status"
    exit "$status"
fi

for dpi in "${scales[@]}"; do
    # A screen large enough for the main window at that scale.
    width=$((1280 * dpi / 96 > 1280 ? 1280 * dpi / 96 : 1280))
    height=$((1024 * dpi / 96 > 1024 ? 1024 * dpi / 96 : 1024))
    VELMORA_TOUR_DPI=$dpi bash "$root/tools/wine-env.sh" -x -g "${width}x${height}" -d "$dpi" -- \
        bash "$0" "$exe" "$shots"
done
echo "Screenshots are in $shots"
