#!/usr/bin/env bash
# Runs GoogleTest tests of a Windows program where Wine gives programs an input method: in a Wine
# desktop of its own on a private X display (the project's Wine desktop, made without a display,
# has none). The desktop does not pass the program's exit status on, so the tests' XML report
# decides: at least one test ran, and none failed.
set -euo pipefail

usage() {
    echo "usage: bash tests/gui/win32/with_input_method.sh TESTS.exe [GTEST_ARGUMENTS...]" >&2
    echo "(within bash tools/wine-env.sh, which sets VELMORA_WINE)" >&2
    exit 2
}
(($#)) && [[ -n ${VELMORA_WINE:-} ]] || usage

source "$(dirname "$0")/../../../tools/xdisplay.sh"
work=$(mktemp -d -p .)
cleanup() {
    xdisplay_stop
    rm -rf "$work"
}
trap cleanup EXIT
xdisplay_start 1024x768x24

program=$1
shift
"$VELMORA_WINE" explorer "/desktop=velmora-input-method,1024x768" "$program" "$@" \
    "--gtest_output=xml:$work/report.xml" || true
report=$work/report.xml
[[ -f $report ]] || { echo "with_input_method: the tests wrote no report" >&2; exit 1; }
summary=$(grep -m1 '<testsuites' "$report")
tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$summary")
failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$summary")
errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$summary")
echo "with_input_method: $tests tests, $failures failed, $errors errors"
((tests > 0 && failures == 0 && errors == 0))
