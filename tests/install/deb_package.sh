#!/usr/bin/env bash
# `cpack -G DEB` makes orvanta_<version>_amd64.deb; unpacked into a
# throw-away root with dpkg -x it holds the files under /usr, and it depends
# on the Qt libraries the program links.
# Usage: deb_package.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/installed_files.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$2" && cpack -G DEB -B "$out" >/dev/null)
deb=$out/orvanta_$3_amd64.deb
[ -f "$deb" ] || { echo "FAIL: no $deb; made: $(ls "$out")" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || { echo "FAIL: no $lib in Depends: $depends" >&2; exit 1; }
done
root=$out/root
dpkg -x "$deb" "$root"
check_tree "$root/usr" "$1" "$2"
echo PASS
