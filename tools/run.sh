#!/usr/bin/env bash
# Builds Velmora and starts it. Without a display, it takes a guided tour under a virtual display
# instead and saves a screenshot of each step.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec build/default/bin/velmora
fi

echo "No display found: running a tour of Velmora under Xvfb (a virtual display) instead."
echo "To use it yourself on a server: xvfb-run -s '-screen 0 1280x800x24' build/default/bin/velmora"
bash tools/deps.sh desktop
exec bash tools/tour.sh build/default/bin/velmora build/default/tour
