#!/usr/bin/env bash
# `cpack -G DEB` makes orvanta_<version>_amd64.deb; unpacked into a
# throw-away root with dpkg -x it holds the files under /usr, and it depends
# on the Qt libraries the program links; lintian finds nothing to say of it
# but the info tags listed in lintian-info.txt.
# Usage: deb_package.sh SOURCE_DIR BUILD_DIR VERSION lintian|no-lintian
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

if [ "$4" != lintian ]; then echo PASS; exit 0; fi

# lintian: no error, no warning, and only the info tags listed with their
# reasons. Its tags go to standard output; its remarks (CI runs it as root)
# to standard error.
report=$(lintian --fail-on none --display-info --pedantic --tag-display-limit 0 "$deb" 2>/dev/null) ||
  { echo "FAIL: lintian could not check $deb" >&2; exit 1; }
bad=$(grep -E '^[EWX]: ' <<<"$report" || true)
allowed=$(grep -v '^#' "$(dirname "$0")/lintian-info.txt" | grep . || true)
unlisted=$(grep -E '^[IP]: ' <<<"$report" | sed 's/^[IP]: [^:]*: //' | grep -vxF "$allowed" || true)
if [ -n "$bad$unlisted" ]; then
  echo "FAIL: lintian on the package:" >&2
  [ -z "$bad" ] || echo "$bad" >&2
  [ -z "$unlisted" ] || printf 'not in lintian-info.txt: %s\n' "$unlisted" >&2
  exit 1
fi
echo PASS
