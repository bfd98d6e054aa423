#!/usr/bin/env bash
# Builds Velmora's web version, the static site in build/web/site, and serves it on
# http://127.0.0.1:8080/ (--port N for another). Without a display it takes a headless tour in
# Chromium instead and saves a screenshot of each step in build/web/tour.
#   bash tools/web.sh [--port N] [--serve | --tour]
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
mode=auto
while (($#)); do
    case "$1" in
        --port) port=${2:?web.sh: --port needs a number}; shift 2 ;;
        --port=*) port=${1#*=}; shift ;;
        --serve) mode=serve; shift ;;
        --tour) mode=tour; shift ;;
        -h | --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done
[[ "$port" =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || {
    echo "web.sh: '$port' is not a port number" >&2
    exit 2
}
if [[ $mode == auto ]]; then
    if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then mode=serve; else mode=tour; fi
fi

bash tools/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" --target velmora_site

if [[ $mode == serve ]]; then
    echo "Velmora is served at http://127.0.0.1:$port/ (Ctrl+C stops it)."
    echo "The site is the folder build/web/site: any static web server can serve it as it is."
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
fi

echo "No display found: taking a tour of Velmora in headless Chromium instead."
echo "To use it yourself: bash tools/web.sh --serve, then open the address it prints."
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
exec node tools/web/tour.mjs build/web/site build/web/tour
