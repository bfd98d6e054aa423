#!/usr/bin/env bash
# Unpacks the source of a Debian package, checked against the signed indexes of this machine's
# archive; bash tools/debian-source.sh says how.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Unpacks the source of a Debian package into a folder, from the Debian archive this machine
installs its packages from, checked against that archive's signed indexes as apt checks
packages. Leaves the machine's apt setup as it is: the source indexes go to a folder of their own.
  bash tools/debian-source.sh PACKAGE FOLDER
Used for libraries that Debian ships built for the build machine only (libcsv for the Windows
build of velmora-correct). Needs apt-get and dpkg-source (dpkg-dev); does nothing when FOLDER
already holds the source.
EOF
    exit 2
}
(($# == 2)) || usage
package=$1
folder=$(realpath -m "$2")
[[ -f "$folder/.debian-source" ]] && exit 0

shopt -s nullglob
lists=(/etc/apt/sources.list.d/*.sources)
[[ -f /etc/apt/sources.list ]] && lists+=(/etc/apt/sources.list)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same archives, as sources: deb822 entries get their type changed, one-line entries a
# deb-src twin.
for list in "${lists[@]}"; do
    case $list in
        *.sources) sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$list" >"$work/$(basename "$list")" ;;
        *) sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list" >"$work/sources.list" ;;
    esac
done
mkdir -p "$work/lists/partial" "$work/get"
apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work"
    -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update >/dev/null
(cd "$work/get" && apt-get "${apt_options[@]}" source "$package" >/dev/null)
unpacked=("$work/get/$package"-*/)
((${#unpacked[@]} == 1)) || { echo "debian-source.sh: no source of $package unpacked" >&2; exit 1; }
rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "${unpacked[0]}" "$folder"
echo "$package" >"$folder/.debian-source"
echo "Source of $package in $folder"
