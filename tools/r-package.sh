#!/usr/bin/env bash
# The R package velmora (r/velmora): brings the engine's sources into a copy of the package,
# builds the source package, checks it with R CMD check --as-cran and installs it into your R
# library. Installs the Debian packages it needs (tools/deps.sh r).
#   bash tools/r-package.sh                build, check and install
#   bash tools/r-package.sh --check-only   build and check (CI)
# The source package lands in build/r/, the check's log in build/r/velmora.Rcheck/.
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
case "${1:-}" in
    "") ;;
    --check-only) install=0 ;;
    *)
        echo "usage: bash tools/r-package.sh [--check-only]" >&2
        exit 2
        ;;
esac

bash tools/deps.sh r
# R CMD check reads the package's files as UTF-8, which needs a UTF-8 locale; where none is set
# (as in CI), Debian's built-in C.UTF-8 serves.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
    export LC_ALL=C.UTF-8
fi
# R compiles the package three times (for the vignette, the check and the install), one file at a
# time unless make is told otherwise.
export MAKEFLAGS="-j$(nproc)"
root=$(pwd)
stage=$root/build/r
rm -rf "$stage"
mkdir -p "$stage"

echo "== the package's sources, with the engine's"
package=$stage/velmora
cp -r r/velmora "$package"
for layer in base engine; do
    mkdir -p "$package/src/$layer"
    cp "$layer"/*.h "$layer"/*.cpp "$package/src/$layer/"
done

echo "== the table the tests compare with velmora-correct"
# The table tool and the table generator from the project's own build: the CI build when there
# is one, else the default one, else a build of just these two.
build=""
for candidate in build/ci build/default; do
    if [[ -f $candidate/CMakeCache.txt ]] &&
        grep -q '^VELMORA_BENCH:BOOL=ON' "$candidate/CMakeCache.txt" &&
        grep -q '^VELMORA_CLI:BOOL=ON' "$candidate/CMakeCache.txt"; then
        build=$candidate
        break
    fi
done
if [[ -z $build ]]; then
    build=build/r-tools
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_GUI=OFF \
        -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target velmora-correct bench_cli_table >/dev/null
fixtures=$package/tests/testthat/fixtures
mkdir -p "$fixtures"
{
    "$build/bin/bench_cli_table" 10000
    # Rows the generator does not reach: the worked examples, the doubles' ends, exact ties, r at
    # and next to +-1, numbers that only a computation gives, texts R's own reader misses, every
    # rule and sample size.
    tail -n +2 r/extremes.csv
} >"$fixtures/table.csv"
for digits in full 4; do
    # Status 1 says that some rows failed a rule, as some must.
    status=0
    "$build/bin/velmora-correct" -q --digits "$digits" --csv "$fixtures/table.csv" \
        >"$fixtures/corrected-$digits.csv" 2>"$stage/velmora-correct.log" || status=$?
    if ((status > 1)); then
        cat "$stage/velmora-correct.log" >&2
        exit 1
    fi
done
gzip -9n "$fixtures"/*.csv

echo "== R CMD build"
cd "$stage"
R CMD build velmora
tarball=$(ls velmora_*.tar.gz)

echo "== R CMD check --as-cran"
# This machine reaches no package repository but Debian's: the check asks CRAN nothing (is the
# name taken, do the URLs answer). The manual is set without the Inconsolata font, which Debian
# has only in its 1.4 GB texlive-fonts-extra.
# Debian's R compiles with -g: the engine's debugging information (6.8 of the library's 7.3 MB)
# is stripped as the package is installed, for the check as for the user, which leaves 0.6 MB.
# Only the debugging information: the check reads the library's symbols.
export _R_SHLIB_STRIP_=true R_STRIP_SHARED_LIB="strip --strip-debug"
start=$(date +%s)
_R_CHECK_CRAN_INCOMING_REMOTE_=false R_RD4PDF=times,hyper R CMD check --as-cran "$tarball"
echo "R CMD check took $(($(date +%s) - start)) s"
# Clean but for two notes of this machine's making: no time server to check the files' times
# against, and Debian's r-cran-bh, which stands for the system's Boost headers (libboost-dev)
# and has no include folder of its own, so that the check finds LinkingTo: BH unused (R's own BH
# has the folder).
log=velmora.Rcheck/00check.log
if ! awk '
    /^\* / { expected = "" }
    /\.\.\. (WARNING|ERROR)$/ { bad = 1; print; next }
    /\.\.\. NOTE$/ {
        if ($0 ~ /future file timestamps/) expected = "unable to verify current time"
        else if ($0 ~ /DESCRIPTION meta-information/)
            expected = "LinkingTo.* for .*BH.* is unused as it has no .include. directory"
        else { bad = 1; print }
        next
    }
    expected != "" && $0 !~ expected { bad = 1; print }
    END { exit bad }' "$log"; then
    echo "R CMD check --as-cran found more than the notes expected: see $stage/$log" >&2
    exit 1
fi

if ((install)); then
    echo "== installing into your R library"
    # The first folder of R_LIBS_USER, which R puts first in .libPaths() once it exists.
    library=$(Rscript -e 'cat(path.expand(strsplit(Sys.getenv("R_LIBS_USER"), ":")[[1]][1]))')
    mkdir -p "$library"
    R CMD INSTALL --library="$library" "$tarball"
    Rscript -e 'library(velmora); print(range_correct(.44, 13, 9))'
    echo "Installed velmora into $library: library(velmora) in R"
fi
