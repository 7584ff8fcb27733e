#!/usr/bin/env bash
# The real program under Xvfb on files as today's taggers leave them: ID3v2
# tags only, or both tags with the block cutting a title. A batch run names
# them all from their tags, then a command-line start renames a file that has
# an ID3v2 tag alone.
set -euo pipefail
if [ "${3:-}" = "no-id3v2" ]; then
  echo "skipped: built with ORVANTA_ID3V2=OFF, files with ID3v2 tags alone are untagged"
  exit 77
fi
app=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music out=$work/out log=$HOME/run.log
mkdir -p "$music" "$out"
cp "$data/v23-latin1-id3v2.mp3" "$music/one.mp3"
cp "$data/v24-utf8-eyed3.mp3" "$music/two.mp3"
cp "$data/both-cut-mutagen.mp3" "$music/three.mp3"
cp "$data/both-whole-mutagen.mp3" "$music/four.mp3"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
write_settings "$music" "$out" 0 "$log"
# No tag order stored: the default "2,1", field by field.
sed -i 's/^"NewName"=.*/"NewName"="%N %A - %T (%G)"/' "$XDG_CONFIG_HOME/Orvanta/Config.reg"

(cd "$music" && exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+s
wait_for 30 grep -q "Log file end: " "$log" 2>/dev/null || fail "the run did not end"

cmp "$music/one.mp3" "$out/03 Björk - Café del Mar (Rock).mp3" || fail "ID3v2.3 file: $(ls "$out")"
cmp "$music/two.mp3" "$out/07 Röyksopp - 日本の歌 (Electronic).mp3" || fail "ID3v2.4 file: $(ls "$out")"
cmp "$music/three.mp3" \
  "$out/04 Röyksopp - Eple (a very long title that was cut by the block) (Electronic).mp3" ||
  fail "cut block: $(ls "$out")"
cmp "$music/four.mp3" "$out/05 Another Artist - A title of the ID3v2 tag only (Pop).mp3" ||
  fail "whole block: $(ls "$out")"
[ "$(ls "$out" | wc -l)" -eq 4 ] || fail "unexpected files in the target: $(ls "$out")"

tr -d '\r' < "$log" > "$work/log.txt"
grep -q ": $music/untagged.mp3 SKIPPED: $music/untagged.mp3 has no tag!\$" "$work/log.txt" ||
  fail "no skipped line"
[ "$(grep -c "has no tag!" "$work/log.txt")" -eq 1 ] || fail "a tagged file was skipped"
! grep -q "TAG APPENDED" "$work/log.txt" || fail "a tag was appended"

press_in "Orvanta v2.0.1" alt+q
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+Q did not end the program"
app_pid=
grep -q '^"ChosenTagSources"="2,1"' "$XDG_CONFIG_HOME/Orvanta/Config.reg" ||
  fail "the tag order not saved"

# The command line, with the block first, as chosen.
sed -i 's/^"ChosenTagSources"=.*/"ChosenTagSources"="1,2"/' "$XDG_CONFIG_HOME/Orvanta/Config.reg"
(cd "$music" && exec "$app" four.mp3) & app_pid=$!
press_in "Warning" Return
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
app_pid=
[ -f "$music/05 Block Artist - Block Title (Pop).mp3" ] ||
  fail "not renamed from the block: $(ls "$music")"
grep -q '^"ChosenTagSources"="1,2"' "$XDG_CONFIG_HOME/Orvanta/Config.reg" ||
  fail "the chosen tag order changed"
echo "ID3v2 end to end: passed"
