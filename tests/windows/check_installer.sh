#!/usr/bin/env bash
# Checks the Windows installer under Wine; bash tests/windows/check_installer.sh -h says how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Checks the Windows installer under Wine, as a user or an administrator would meet it:

  bash tests/windows/check_installer.sh [-n PRODUCT] [-e EXE_NAME] [-o SCREENSHOT]
                                        SETUP_EXE FOLDER

FOLDER is the package folder that the installer was made from (build/windows/package/<name>):
it lists exactly the files that must be installed. The check
1. installs silently (/S) into a Wine prefix of its own (build/windows/wine-prefix-install);
2. finds every file of FOLDER and the uninstaller under Program Files\PRODUCT, and nothing else,
   the Start-menu shortcut to the program, and the uninstaller's entry in Apps & features with
   its values;
3. starts the installed program from another working folder and waits for its first window to
   be shown (on a private X display: tools/wine-env.sh -x), saves a screenshot (SCREENSHOT,
   default build/windows/installer-check.png), closes the window and expects exit status 0;
4. uninstalls silently through the entry's QuietUninstallString and finds the program's folder,
   the shortcut and the entry gone, and the Wine drive as it was before the install (but for
   the user's Temp folder, where the uninstaller runs a copy of itself from).
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/../.." && pwd)
product=Velmora
exe_name=Velmora.exe
screenshot=$root/build/windows/installer-check.png
while getopts "n:e:o:h" opt; do
    case $opt in
        n) product=$OPTARG ;;
        e) exe_name=$OPTARG ;;
        o) screenshot=$(realpath -m "$OPTARG") ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
(($# == 2)) || usage
setup=$(realpath "$1")
folder=$(realpath "$2")
[[ -f $setup ]] || { echo "check_installer.sh: no installer $setup" >&2; exit 1; }
[[ -f $folder/$exe_name ]] || { echo "check_installer.sh: no $exe_name in $folder" >&2; exit 1; }

if [[ -z ${VELMORA_WINE:-} || -z ${DISPLAY:-} ]]; then
    prefix=$root/build/windows/wine-prefix-install
    # A run that failed may have left the product installed: that prefix is made anew.
    if [[ -e "$prefix/drive_c/Program Files/$product" ]] ||
        grep -qF "\\\\Uninstall\\\\$product]" "$prefix/system.reg" 2>/dev/null; then
        rm -rf "$prefix"
    fi
    exec bash "$root/tools/wine-env.sh" -x -p "$prefix" -- \
        bash "$0" -n "$product" -e "$exe_name" -o "$screenshot" "$setup" "$folder"
fi
command -v xdotool >/dev/null || { echo "check_installer.sh: needs xdotool" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
wine() { "$VELMORA_WINE" "$@" </dev/null; }

drive=$WINEPREFIX/drive_c
install_dir="$drive/Program Files/$product"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The drive's files, but for Wine's own folder and the user's Temp folder.
snapshot() {
    find "$drive" -path "$drive/windows" -prune -o -path "$drive/users/*/Temp" -prune -o -print |
        sort
}
# The values of the uninstaller's entry as "name=value" lines; nothing if there is no entry.
entry_values() {
    wine reg query "$key" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p' || true
}
# Polls a command for up to the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

if [[ -e $install_dir || -n $(entry_values) ]]; then
    echo "check_installer.sh: $product is installed in $WINEPREFIX already" >&2
    exit 1
fi
snapshot >"$work/before"

echo "== silent install"
start=$(date +%s%N)
wine "$setup" /S || fail "the installer ended with status $?"
echo "installed in $((($(date +%s%N) - start) / 1000000)) ms"

(cd "$folder" && find . -type f | sed 's|^\./||'; echo Uninstall.exe) | sort >"$work/expected"
if [[ -d $install_dir ]]; then
    (cd "$install_dir" && find . -type f | sed 's|^\./||') | sort >"$work/installed"
    diff -u "$work/expected" "$work/installed" >"$work/diff" ||
        fail "the installed files differ from the package folder's: $(cat "$work/diff")"
    while read -r file; do
        [[ $file == Uninstall.exe ]] && continue
        cmp -s "$folder/$file" "$install_dir/$file" || fail "$file differs from the package's"
    done <"$work/expected"
else
    fail "nothing was installed in Program Files\\$product"
fi
if [[ -f $shortcut ]]; then
    # The shell link stores its target's full path as text.
    strings -a "$shortcut" | grep -qxF "C:\\Program Files\\$product\\$exe_name" ||
        fail "the Start-menu shortcut does not lead to Program Files\\$product\\$exe_name"
else
    fail "no Start-menu shortcut $product.lnk"
fi

entry_values >"$work/entry"
cat "$work/entry"
windows_dir="C:\\Program Files\\$product"
value_of() { sed -n "s/^$1=//p" "$work/entry"; }
expect_value() {
    [[ $(value_of "$1") == "$2" ]] ||
        fail "Apps & features entry: $1 is '$(value_of "$1")', not '$2'"
}
expect_match() {
    [[ $(value_of "$1") =~ ^$2$ ]] || fail "Apps & features entry: $1 is '$(value_of "$1")'"
}
expect_value DisplayName "$product"
expect_match DisplayVersion '[0-9]+\.[0-9]+\.[0-9]+'
expect_match Publisher '.+'
expect_value DisplayIcon "$windows_dir\\$exe_name,0"
expect_value UninstallString "\"$windows_dir\\Uninstall.exe\""
expect_value QuietUninstallString "\"$windows_dir\\Uninstall.exe\" /S"
expect_value InstallLocation "$windows_dir"
expect_match EstimatedSize '0x[0-9a-f]+'
expect_value NoModify 0x1
expect_value NoRepair 0x1
size_kb=$(value_of EstimatedSize)
actual_kb=$(du -sk --apparent-size "$install_dir" 2>/dev/null | cut -f1)
if [[ -n $size_kb && -n $actual_kb ]] &&
    ((size_kb < actual_kb / 2 || size_kb > actual_kb * 2)); then
    fail "EstimatedSize $((size_kb)) KB, but the folder holds $actual_kb KB"
fi

echo "== the installed program starts"
if [[ -f $install_dir/$exe_name ]]; then
    # Started from elsewhere: the program finds its pictures from its own path.
    (cd "$work" &&
        exec "$VELMORA_WINE" "$windows_dir\\$exe_name" </dev/null >"$work/program.log" 2>&1) &
    program=$!
    start=$(date +%s%N)
    if wait_for 30 xdotool search --onlyvisible --pid "$program" >"$work/windows" 2>/dev/null; then
        echo "first window shown after $((($(date +%s%N) - start) / 1000000)) ms"
        window=$(head -n1 "$work/windows")
        sleep 0.5
        if command -v import >/dev/null; then
            mkdir -p "$(dirname "$screenshot")"
            import -window root "$screenshot" && echo "screenshot: $screenshot"
        fi
        xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
        if wait_for 10 bash -c "! kill -0 $program 2>/dev/null"; then
            status=0
            wait "$program" || status=$?
            ((status == 0)) || fail "the program ended with status $status when closed"
        else
            fail "the program did not end when its window was closed"
            kill "$program" 2>/dev/null || true
        fi
    else
        fail "the installed program showed no window within 30 s;" \
             "its output: $(cat "$work/program.log")"
        kill "$program" 2>/dev/null || true
    fi
fi

echo "== silent uninstall"
quiet=$(value_of QuietUninstallString)
if [[ $quiet =~ ^\"(.*)\"\ (.*)$ ]]; then
    # The uninstaller copies itself to Temp and runs from there, so that it can delete itself;
    # the one started here returns at once.
    wine "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the uninstaller ended with status $?"
    # It removes its entry last.
    finished() { [[ -z $(entry_values) ]] && ! pgrep -f '~nsu.*\.tmp' >/dev/null; }
    wait_for 60 finished || fail "the uninstaller did not finish within 60 s"
else
    fail "cannot run the QuietUninstallString '$quiet'"
fi
[[ ! -e $install_dir ]] || fail "Program Files\\$product is still there: $(ls -R "$install_dir")"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is still there"
[[ -z $(entry_values) ]] || fail "the Apps & features entry is still there"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >"$work/diff" ||
    fail "the uninstall left the drive changed: $(cat "$work/diff")"

if ((failures)); then
    echo "$failures installer checks failed"
    exit 1
fi
echo "the installer checks passed"
