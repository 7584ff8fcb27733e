#!/usr/bin/env bash
# The real orvanta-cli as the README shows it: preview, run, undo.
set -euo pipefail
cli=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music
mkdir -p "$music"
tagged_file "$music/01.mp3" "Waterloo" "Abba"
tagged_file "$music/02.mp3" "Bohemian Rhapsody" "Queen"
before=$(cd "$music" && md5sum ./* | sort)

preview=$("$cli" --dry-run --action rename --log "$work/run.log" "$music")
[ "$(cd "$music" && md5sum ./* | sort)" = "$before" ] || fail "the preview changed a file"
[ ! -e "$work/run.log" ] || fail "the preview wrote a log"
grep -q "01.mp3 -> $music/Abba - Waterloo.mp3: renamed" <<<"$preview" || fail "preview: $preview"

done=$("$cli" --action rename --log "$work/run.log" "$music")
[ "$(sed '$d' <<<"$done")" = "$(sed '$d' <<<"$preview")" ] || fail "the run did other than its preview: $done"
tail -n 1 <<<"$preview" | grep -qx "Total 2, skipped 0, processed 2 (preview: nothing was changed)" ||
  fail "preview summary: $preview"
[ -f "$music/Abba - Waterloo.mp3" ] && [ -f "$music/Queen - Bohemian Rhapsody.mp3" ] ||
  fail "not renamed: $(ls "$music")"
tail -n 1 <<<"$done" | grep -qx "Total 2, skipped 0, processed 2" || fail "summary: $done"

"$cli" undo "$work/run.log" >/dev/null || fail "undo did not end with 0"
[ "$(cd "$music" && md5sum ./* | sort)" = "$before" ] || fail "undo did not restore: $(ls "$music")"
[ ! -e "$XDG_CONFIG_HOME/Orvanta" ] || fail "settings were written without --save"
echo "orvanta-cli end to end: passed"
