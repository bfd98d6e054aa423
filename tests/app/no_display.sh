#!/usr/bin/env bash
# Without a display the program says so in one line and ends with exit status 1, instead of the
# toolkit's abort and its advice to reinstall.
#   no_display.sh VELMORA_BINARY
set -uo pipefail
binary=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
fail() { echo "no_display: $*"; cat "$errors"; exit 1; }

for display in "" ":4711"; do
    status=0
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$binary" 2>"$errors" || status=$?
    [[ $status -eq 1 ]] || fail "exit status $status with DISPLAY='$display'"
    [[ $(wc -l <"$errors") -eq 1 ]] || fail "more than one line with DISPLAY='$display'"
    grep -q "^velmora: no display could be opened (DISPLAY" "$errors" ||
        fail "unexpected message with DISPLAY='$display'"
done
echo "no_display: passed"
