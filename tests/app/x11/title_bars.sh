#!/usr/bin/env bash
# The titles that the window manager receives, read from the X windows of the running program on a
# private display with openbox: the splash window's is empty (_NET_WM_NAME and WM_NAME, which the
# window manager draws), the main window's "Range Restriction", and the About window shown again
# from the title picture is empty once more. Exits 77 (skipped) without Xvfb, openbox, xprop or
# xdotool (bash tools/deps.sh desktop).
set -euo pipefail

usage() {
    echo "usage: bash tests/app/x11/title_bars.sh VELMORA_BINARY" >&2
    exit 2
}
(($# == 1)) || usage
binary=$(realpath "$1")
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "title_bars: $tool is missing, skipped"; exit 77; }
done

source "$(dirname "$0")/../../../tools/xdisplay.sh"
export XDG_RUNTIME_DIR=$(mktemp -d)
app=""
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    xdisplay_stop
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
xdisplay_start 1024x768x24

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The program's visible window whose title (as the window manager reads it) is exactly $1.
window_titled() {
    local id
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
            [[ $(title "$id") == "$1" ]] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

# A property's text as xprop prints it, without its quotes; empty where it is empty or unset.
property() {
    xprop -id "$1" "$2" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}

# _NET_WM_NAME where the window has one, as the window manager reads it; WM_NAME otherwise.
title() {
    if xprop -id "$1" _NET_WM_NAME | grep -q '='; then
        property "$1" _NET_WM_NAME
    else
        property "$1" WM_NAME
    fi
}

expect_empty() {
    local id=$1 what=$2 name
    for name in _NET_WM_NAME WM_NAME; do
        [[ -z $(property "$id" "$name") ]] || fail "$what: $name is '$(property "$id" "$name")'"
    done
}

QT_QPA_PLATFORM=xcb "$binary" >/dev/null 2>&1 &
app=$!

splash=$(window_titled "") || fail "no window with an empty title appeared"
if [[ -n ${splash:-} ]]; then
    expect_empty "$splash" "the splash window"
    sleep 0.3
    xdotool mousemove --window "$splash" 200 150 click 1
fi

main=$(window_titled "Range Restriction") || fail "no window 'Range Restriction' appeared"
if [[ -n ${main:-} ]]; then
    # The title picture, in the content area below the menu bar.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    sleep 0.3
    xdotool mousemove --window "$main" 280 $((HEIGHT - 480 + 40)) click 1
    about=$(window_titled "") || fail "the title picture showed no window with an empty title"
    [[ -n ${about:-} ]] && expect_empty "$about" "the About window shown again"
fi

((failures == 0)) || exit 1
echo "title_bars: passed"
