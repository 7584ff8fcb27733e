#!/usr/bin/env bash
# The real orvanta-cli on files as taggers leave them, and on names that clash:
# the preview and the run give each file the same name, the first file that
# folder lists show gets a clashing name, and no name is longer than the
# folder's file system takes.
set -euo pipefail
cli=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music
mkdir -p "$music"
for name in b.mp3 A.mp3 c10.mp3 c9.mp3; do tagged_file "$music/$name" "Waterloo" "Abba"; done
if command -v id3v2 >/dev/null; then
  head -c 2000 /dev/zero > "$music/kino.mp3"
  id3v2 -a "Кино" -t "Группа крови" "$music/kino.mp3"
  long=$(printf 'Ж%.0s' $(seq 1 200))
  head -c 2000 /dev/zero > "$music/long.mp3"
  id3v2 -2 -a "$long" -t "$long" "$music/long.mp3"
fi

status=0
"$cli" -p '' --action rename --no-log "$music" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an empty pattern ended with $status, not 2"

status=0
preview=$("$cli" --dry-run --action rename --no-log "$music") || status=$?
[ "$status" -eq 1 ] || fail "the preview ended with $status, not 1 for the taken names"
status=0
done=$("$cli" --action rename --no-log "$music") || status=$?
[ "$status" -eq 1 ] || fail "the run ended with $status"
[ "$(sed '$d' <<<"$done")" = "$(sed '$d' <<<"$preview")" ] || fail "the run did other than its preview: $done"

grep -q "/A.mp3 -> $music/Abba - Waterloo.mp3: renamed" <<<"$done" || fail "A.mp3 is listed first: $done"
for name in b.mp3 c9.mp3 c10.mp3; do [ -f "$music/$name" ] || fail "$name was renamed: $(ls "$music")"; done
if command -v id3v2 >/dev/null; then
  [ -f "$music/Кино - Группа крови.mp3" ] || fail "not named from the ID3v2 tag: $(ls "$music")"
  longest=$(cd "$music" && for f in *; do printf '%s' "$f" | wc -c; done | sort -n | tail -n 1)
  [ "$longest" -le 255 ] || fail "a name of $longest bytes"
  ls "$music" | grep -q "^$(printf 'Ж%.0s' $(seq 1 100))" || fail "the long name is not the artist's: $(ls "$music")"
fi
echo "orvanta-cli names end to end: passed"
