#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are not installed yet.
#   build:   compilers, CMake, Qt 6, libxcb, Boost (header-only, and Boost.Math), fast_float and
#            fmt (header-only), GoogleTest, Google Benchmark, checkers, and CLI11 for velmora-correct
#   fuzz:    clang with libFuzzer and the sanitizer runtimes
#   package: CPack's Debian package with its dependencies found by dpkg-shlibdeps, and lintian
#   desktop: a virtual X display with a window manager, for running without a display
#   windows: CMake, the mingw-w64 cross compiler (posix threads), Boost's, CLI11's and fmt's
#            headers and GoogleTest's sources, Wine and its fonts, NSIS and icoutils,
#            python3-pefile, zip, and a virtual display with a window manager and a screenshot
#            tool for what must reach a screen
#   xchecks: what tests/app/x11/check_real_x.py needs besides the desktop group
#   web:     Emscripten (WebAssembly), CMake, GoogleTest's sources, Boost's, fast_float's and fmt's
#            headers, Chromium, node and npm (for puppeteer-core, from package.json with npm ci),
#            and what tools/make_pictures.py needs to draw the pictures at 1x and the large icons
#   r:       R with cpp11 and BH, the packages the R package's tests, vignette and its check
#            (--as-cran: the manual through LaTeX, HTML validation, the configure script) use, and
#            what builds velmora-correct and the generated table its tests compare with
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ clang-format git qt6-base-dev libxcb1-dev fonts-dejavu-core libboost-dev libgtest-dev libbenchmark-dev desktop-file-utils appstream valgrind python3 libcli11-dev libfmt-dev libboost-math-dev libfast-float-dev"
    [fuzz]="clang libclang-rt-14-dev"
    [package]="dpkg-dev file lintian"
    [desktop]="xvfb xauth xdotool x11-utils imagemagick openbox"
    [windows]="cmake ninja-build g++-mingw-w64-x86-64-posix libboost-dev libboost-math-dev libcli11-dev libfmt-dev libfast-float-dev googletest wine wine64 fonts-wine nsis icoutils python3 python3-pefile zip unzip xvfb xauth xdotool x11-utils openbox imagemagick"
    [web]="emscripten cmake ninja-build googletest libboost-dev libfast-float-dev libfmt-dev chromium nodejs npm python3 python3-pil fonts-dejavu-core fonts-urw-base35"
    [r]="r-base-dev r-cran-cpp11 r-cran-bh r-cran-testthat r-cran-psych r-cran-dplyr r-cran-knitr r-cran-markdown tidy qpdf devscripts texlive-latex-base texlive-latex-recommended texlive-fonts-recommended cmake ninja-build g++ libboost-dev libboost-math-dev libcli11-dev libfmt-dev libfast-float-dev libbenchmark-dev"
    [xchecks]="x11-xkb-utils x11-xserver-utils xclip xtrace dbus at-spi2-core python3-xlib python3-pil python3-pyatspi"
)

wanted=()
for group in "$@"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
    for pkg in ${groups[$group]}; do
        # A node of another origin (with its own npm) serves as well as Debian's.
        if [[ $pkg == nodejs || $pkg == npm ]] && command -v "${pkg/nodejs/node}" >/dev/null; then
            continue
        fi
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

