#!/usr/bin/env bash
# Every shipped translation has every text of the windows: lupdate, run on
# the sources into a copy of each .ts file, finds nothing new to translate.
# Usage: translations_complete.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$source"/translations/*.ts; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  "$lupdate" -silent -no-obsolete -locations none -I "$source" "$source/ui" -ts "$copy" >/dev/null
  missing=$(grep -B2 'type="unfinished"' "$copy" | sed -n 's|.*<source>\(.*\)</source>.*|\1|p' || true)
  if [ -n "$missing" ] || grep -q 'type="unfinished"' "$copy"; then
    echo "FAIL: $(basename "$ts") lacks translations (run the update_translations target):" >&2
    echo "${missing:-(texts of several lines)}" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo PASS
exit "$status"
