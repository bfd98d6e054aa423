#!/usr/bin/env bash
# A guided tour under a virtual X display with a window manager: the splash window, typing 13, 9
# and .44, the computed result, the help window; a screenshot of each step.
set -euo pipefail

usage() {
    echo "usage: bash tools/tour.sh VELMORA_BINARY SCREENSHOT_FOLDER" >&2
    exit 2
}
(($# == 2)) || usage
binary=$(realpath "$1")
shots=$(realpath -m "$2")
mkdir -p "$shots"
rm -f "$shots"/*.png

source "$(dirname "$0")/xdisplay.sh"
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
app=""
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    xdisplay_stop
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
xdisplay_start 1024x768x24

# Polls every 20 ms for a window whose title is exactly $1; prints its id.
wait_window() {
    for _ in $(seq 500); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.02
    done
    echo "tour: no window '$1' appeared" >&2
    return 1
}
shot() {
    sleep 0.4
    import -window root "$shots/$1.png"
    echo "  $shots/$1.png: $2"
}

"$binary" &
app=$!

splash=$(wait_window "")
shot 1-splash "the splash window, which gives way after four seconds or at a key or mouse press"
xdotool mousemove --window "$splash" 200 150 click 1

main=$(wait_window "Range Restriction")
sleep 0.3
shot 2-main "the main window, empty, the focus in the first entry field"

# Keys go to the focused field; Tab passes to the next one.
xdotool type --window "$main" --delay 60 "13"
xdotool key --window "$main" Tab
xdotool type --window "$main" --delay 60 "9"
xdotool key --window "$main" Tab
xdotool type --window "$main" --delay 60 ".44"
shot 3-typed "13, 9 and .44 typed into the three fields"

# Window-relative coordinates include the menu bar above the 560 x 480 content area.
eval "$(xdotool getwindowgeometry --shell "$main")"
menubar=$((HEIGHT - 480))
xdotool mousemove --window "$main" 80 $((menubar + 432)) click 1
shot 4-computed "the compute button pressed: the corrected coefficient .5777 is shown"

xdotool mousemove --window "$main" 280 $((menubar + 436)) click 1
wait_window "Tessaly Info" >/dev/null
shot 5-help "the help window with its scrollable text"

# The window manager's close, as the title bar's close button: the program quits with status 0.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
status=0
wait "$app" || status=$?
app=""
echo "Velmora ended with exit status $status. Screenshots are in $shots"
