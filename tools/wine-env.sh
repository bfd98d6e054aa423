#!/usr/bin/env bash
# Runs a command with the project's private Wine; bash tools/wine-env.sh -h says how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Runs a command with the project's private Wine, for the Windows build's tests and tools:

  bash tools/wine-env.sh [-x] [-g WxH] [-d DPI] [-p PREFIX] [--] COMMAND [ARGUMENTS...]

- The Wine prefix PREFIX (default build/windows/wine-prefix) is made on first use. Its display
  drivers are "x11,null": on an X display Wine's windows are real X windows; with none, Wine's
  null driver keeps windows, controls, menus, message boxes, timers, the clipboard and drawing
  working in memory, which is all that tests driven through window messages need.
- Without -x the command runs without a display (the null driver); with -x it gets a private
  Xvfb display with openbox, for what must reach a screen: window maps, screenshots, xdotool;
  its screen is WxH pixels (default 1280x1024).
- DPI (default 96) is the display's scale as Windows' LogPixels: 144 is 150 %, 192 is 200 %.
- A persistent wineserver, with Wine's own services already started, serves the whole command
  and is ended afterwards. Otherwise every Wine program waits about 3 s for the server to go,
  and services started by a test would hold that test's output open for as long as the server
  lives. Users of one prefix wait for each other.
- Wine and the command get a UTF-8 locale (C.UTF-8) where none is set: Wine maps the names of
  Unix files through the locale, and without one a name outside ASCII cannot be opened.
- The command sees WINEPREFIX, WINEDEBUG=-all, WINEDLLOVERRIDES (no Mono or Gecko installer
  prompts), VELMORA_WINE (the 64-bit loader), VELMORA_WINESERVER and, with -x, DISPLAY.
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$root/build/windows/wine-prefix
with_x=no
dpi=96
screen=1280x1024
while getopts "xg:d:p:h" opt; do
    case $opt in
        x) with_x=yes ;;
        g) screen=$OPTARG ;;
        d) dpi=$OPTARG ;;
        p) prefix=$(realpath -m "$OPTARG") ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ ${1:-} == -- ]] && shift
(($#)) && [[ $dpi =~ ^[1-9][0-9]{1,2}$ && $screen =~ ^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$ ]] ||
    usage

# Debian keeps the 64-bit loader outside PATH; called directly, it does not warn that the 32-bit
# half of Wine is missing.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[[ -x $wine && -x $wineserver ]] || {
    echo "wine-env.sh: needs Debian's wine64 (bash tools/deps.sh windows)" >&2
    exit 1
}
export VELMORA_WINE=$wine VELMORA_WINESERVER=$wineserver
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine maps the names of Unix files through the process's locale: without a UTF-8 one (LANG
# unset, as in a minimal Debian or a container) a name outside ASCII cannot be opened. Debian's C
# library has C.UTF-8 built in.
[[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

source "$root/tools/xdisplay.sh"
work=$(mktemp -d)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    xdisplay_stop
    rm -rf "$work"
}
trap cleanup EXIT
# A server left over from an interrupted run would keep its display driver.
"$wineserver" -k 2>/dev/null || true

unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $prefix/.velmora-ready ]]; then
    start=$(date +%s%N)
    rm -rf "$prefix"
    "$wine" wineboot -i </dev/null >"$work/wineboot.log" 2>&1 9>&- || {
        cat "$work/wineboot.log" >&2
        exit 1
    }
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f \
        </dev/null >>"$work/wineboot.log" 2>&1 9>&-
    "$wineserver" -w
    touch "$prefix/.velmora-ready"
    echo 96 >"$prefix/.velmora-dpi"
    echo "wine-env.sh: made the Wine prefix $prefix" \
         "in $((($(date +%s%N) - start) / 1000000)) ms" >&2
fi

# Wine's own TrueType fonts (Debian's fonts-wine: Tahoma, the face of the desktop's message font,
# and Marlett for the window frames), which this Wine does not find in its data folder. Without
# them every face falls back to a wider Linux one and the layouts drawn for Windows' fonts overflow.
fonts=$prefix/drive_c/windows/Fonts
for font in /usr/share/wine/fonts/*.ttf; do
    [[ -e $font && ! -e $fonts/$(basename "$font") ]] && cp "$font" "$fonts/"
done

# Wine reads the scale when its services start, so it is set before they do.
if [[ $(cat "$prefix/.velmora-dpi" 2>/dev/null) != "$dpi" ]]; then
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1 9>&-
    "$wineserver" -w
    echo "$dpi" >"$prefix/.velmora-dpi"
fi

# A screen of WxH pixels for what must reach one.
if [[ $with_x == yes ]]; then
    xdisplay_start "${screen}x24"
fi

# Neither the server nor Wine's services (explorer, services, rpcss...), started here, keep the
# lock or anyone's output open.
"$wineserver" -p </dev/null >/dev/null 2>&1 9>&-
"$wine" wineboot </dev/null >/dev/null 2>&1 9>&-

status=0
"$@" || status=$?
exit $status
