#!/usr/bin/env bash
# orvanta-cli.exe under Wine on a folder of real tagged files: a copy run
# into a second folder names each file from its tags, names outside the ANSI
# code page included, skips the untagged one, writes the run log with CR LF
# lines, and leaves the sources as they were; a file named outside that code
# page on the command line is renamed too.
# Usage: cli_under_wine.sh ORVANTA_CLI_EXE DATA_DIR [no-id3v2]
set -euo pipefail
cli=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

music=$work/music out=$work/out
mkdir -p "$music" "$out"
cp "$data/v23-latin1-id3v2.mp3" "$music/one.mp3"
cp "$data/v24-utf8-eyed3.mp3" "$music/two.mp3"
cp "$data/both-whole-mutagen.mp3" "$music/four.mp3"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
win() { winepath -w "$1" 2>/dev/null; }

status=0
wine "$cli" --action copy --pattern "%A - %T" --to "$(win "$out")" --log "$(win "$work/run.log")" \
  "$(win "$music")" > "$work/stdout.txt" 2> "$work/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1 for a skipped file: $(cat "$work/stderr.txt")"

# Both tags: the ID3v2 tag's fields come first, where it is read.
four="Another Artist - A title of the ID3v2 tag only.mp3"
[ "${3:-}" != "no-id3v2" ] || four="Block Artist - Block Title.mp3"
expected=("$four")
cmp "$music/four.mp3" "$out/$four" || fail "both tags: $(ls "$out")"
if [ "${3:-}" != "no-id3v2" ]; then
  cmp "$music/one.mp3" "$out/Björk - Café del Mar.mp3" || fail "ID3v2.3 file: $(ls "$out")"
  cmp "$music/two.mp3" "$out/Röyksopp - 日本の歌.mp3" || fail "ID3v2.4 file: $(ls "$out")"
  expected+=("Björk - Café del Mar.mp3" "Röyksopp - 日本の歌.mp3")
fi
[ "$(ls "$out" | wc -l)" -eq "${#expected[@]}" ] || fail "unexpected files in the target: $(ls "$out")"
[ "$(ls "$music" | wc -l)" -eq 4 ] || fail "a source went: $(ls "$music")"

# The log: Windows paths, one CR LF line per event.
grep -q $'\r$' "$work/run.log" || fail "no CR LF lines in the log"
tr -d '\r' < "$work/run.log" > "$work/log.txt"
grep -qF "$(win "$music/untagged.mp3") SKIPPED: $(win "$music/untagged.mp3") has no tag!" \
  "$work/log.txt" || fail "no skip line: $(cat "$work/log.txt")"
grep -qF "$(win "$music/four.mp3") COPIED TO $(win "$out")\\$four" \
  "$work/log.txt" || fail "no copy line: $(cat "$work/log.txt")"
# A file named outside the ANSI code page, given on the command line: the
# program must get its name as typed, not as the code page spells it.
single=$work/single
mkdir -p "$single"
cp "$data/both-whole-mutagen.mp3" "$single/ブロック.mp3"
wine "$cli" --pattern "%A - %T" --no-log --files "$(win "$single/ブロック.mp3")" \
  > "$work/stdout.txt" 2> "$work/stderr.txt" || fail "--files run failed: $(cat "$work/stderr.txt")"
cmp "$data/both-whole-mutagen.mp3" "$single/$four" ||
  fail "a non-ANSI argument was not renamed: $(ls "$single")"
echo "ok"
