# A private virtual X display with a window manager, for what must reach a screen: the tours and
# their screenshots, the start-up benchmarks, Wine's windows. Sourced, not run:
#
#   source tools/xdisplay.sh
#   xdisplay_start [SCREEN]   # SCREEN as Xvfb takes it (default 1280x1024x24); exports DISPLAY
#   trap xdisplay_stop EXIT   # or call it from the script's own clean-up
#
# Xvfb picks a free display itself, so that runs side by side never meet; openbox decorates,
# places and activates the windows, and xdisplay_start returns once it is running. Logs stay in
# XDISPLAY_LOGS until xdisplay_stop. Needs xvfb, openbox and x11-utils (bash tools/deps.sh desktop).

xdisplay_start() {
    local screen=${1:-1280x1024x24}
    local tool
    for tool in Xvfb openbox xprop; do
        command -v "$tool" >/dev/null || {
            echo "xdisplay: needs Xvfb, openbox and xprop (bash tools/deps.sh desktop)" >&2
            return 1
        }
    done
    XDISPLAY_LOGS=$(mktemp -d)
    # Xvfb writes the number of the display it took to the descriptor.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$XDISPLAY_LOGS/display" \
        2>"$XDISPLAY_LOGS/xvfb.log" &
    XDISPLAY_XVFB_PID=$!
    # Up to 30 s each, for a machine busy with builds.
    for _ in $(seq 600); do
        [[ -s $XDISPLAY_LOGS/display ]] && break
        kill -0 "$XDISPLAY_XVFB_PID" 2>/dev/null || {
            cat "$XDISPLAY_LOGS/xvfb.log" >&2
            return 1
        }
        sleep 0.05
    done
    [[ -s $XDISPLAY_LOGS/display ]] || {
        echo "xdisplay: Xvfb did not start" >&2
        return 1
    }
    export DISPLAY=":$(head -n1 "$XDISPLAY_LOGS/display")"
    openbox --sm-disable >"$XDISPLAY_LOGS/openbox.log" 2>&1 &
    XDISPLAY_WM_PID=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$XDISPLAY_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "xdisplay: openbox did not start on $DISPLAY" >&2
    cat "$XDISPLAY_LOGS/openbox.log" >&2
    return 1
}

xdisplay_stop() {
    local pid
    for pid in "${XDISPLAY_WM_PID:-}" "${XDISPLAY_XVFB_PID:-}"; do
        [[ -n $pid ]] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    XDISPLAY_WM_PID=""
    XDISPLAY_XVFB_PID=""
    if [[ -n ${XDISPLAY_LOGS:-} ]]; then
        rm -rf "$XDISPLAY_LOGS"
        XDISPLAY_LOGS=""
    fi
    return 0
}
