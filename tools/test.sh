#!/usr/bin/env bash
# Every test: the unit and GUI tests (with the Debian package installed and removed again), the R
# package's R CMD check with its tests against velmora-correct, the unit and GUI tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (with the event storm), fuzzing runs of the
# correction and of velmora-correct's table reader, the Windows build's tests, package and
# installer under Wine, and the web version's tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh build fuzz package desktop
export QT_QPA_PLATFORM=offscreen

echo "== source format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== unit and GUI tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"

echo "== R package: R CMD check --as-cran with its tests against velmora-correct and psych"
timeout 30m bash tools/r-package.sh --check-only

echo "== sanitizer build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"

echo "== fuzzing the correction for ${VELMORA_FUZZ_SECONDS:-60} s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
build/fuzz/bin/fuzz_engine -max_total_time="${VELMORA_FUZZ_SECONDS:-60}" -print_final_stats=1 \
    "$corpus" 2>&1 | tail -n 12

echo "== fuzzing the table reader for ${VELMORA_FUZZ_TABLE_SECONDS:-30} s"
tables=$(mktemp -d)
trap 'rm -rf "$corpus" "$tables"' EXIT
cp fuzz/corpus_table/* "$tables"/
build/fuzz/bin/fuzz_table -max_total_time="${VELMORA_FUZZ_TABLE_SECONDS:-30}" -print_final_stats=1 \
    "$tables" 2>&1 | tail -n 6

echo "== Windows build under Wine"
bash tools/deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
bash tools/wine-env.sh -- ctest --preset windows -j"$(nproc)"

echo "== Windows package and installer under Wine"
cmake --build --preset windows --target package_windows | grep -v '^\['
bash tests/windows/check_installer.sh build/windows/package/Velmora-2.0.0-setup.exe \
    build/windows/package/Velmora-2.0.0
echo "== web version in headless Chromium"
bash tools/deps.sh web
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
ctest --preset web -j"$(nproc)"
echo "All tests passed."
