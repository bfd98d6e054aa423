#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are not installed yet.
#   build:   compilers, CMake, Qt 6, libxcb, Boost (header-only, and Boost.Math), GoogleTest,
#            Google Benchmark, checkers, and CLI11 and fmt for velmora-correct
#   fuzz:    clang with libFuzzer and the sanitizer runtimes
#   package: CPack's Debian package with its dependencies found by dpkg-shlibdeps, and lintian
#   desktop: a virtual X display with a window manager, for running without a display
#   windows: CMake, the mingw-w64 cross compiler (posix threads), Boost's, CLI11's and fmt's
#            headers and GoogleTest's sources, Wine and its fonts, NSIS and icoutils,
#            python3-pefile, zip, and a virtual display with a window manager and a screenshot
#            tool for what must reach a screen
#   xchecks: what tests/app/x11/check_real_x.py needs besides the desktop group
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ clang-format git qt6-base-dev libxcb1-dev fonts-dejavu-core libboost-dev libgtest-dev libbenchmark-dev desktop-file-utils appstream valgrind python3 libcli11-dev libfmt-dev libboost-math-dev"
    [fuzz]="clang libclang-rt-14-dev"
    [package]="dpkg-dev file lintian"
    [desktop]="xvfb xauth xdotool x11-utils imagemagick openbox"
    [windows]="cmake ninja-build g++-mingw-w64-x86-64-posix libboost-dev libboost-math-dev libcli11-dev libfmt-dev googletest wine wine64 fonts-wine nsis icoutils python3 python3-pefile zip unzip xvfb xauth xdotool x11-utils openbox imagemagick"
    [xchecks]="x11-xkb-utils x11-xserver-utils xclip xtrace dbus at-spi2-core python3-xlib python3-pil python3-pyatspi"
)

wanted=()
for group in "$@"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
    for pkg in ${groups[$group]}; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || wanted+=("$pkg")
    done
done

if ((${#wanted[@]})); then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null || { echo "deps.sh: need root or sudo to install: ${wanted[*]}" >&2; exit 1; }
        sudo="sudo"
    fi
    echo "Installing: ${wanted[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
fi

