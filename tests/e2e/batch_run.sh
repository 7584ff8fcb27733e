#!/usr/bin/env bash
# The real program under Xvfb: a batch run started with Alt+S and ended with
# Alt+Q, checked on disk, in the run log and in the stored settings.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music out=$work/out log=$HOME/run.log
mkdir -p "$music" "$out"
tagged_file "$music/track01.mp3" "First Song" "The Band"
tagged_file "$music/track02.mp3" "Second: Song" "The Band"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
write_settings "$music" "$out" 0 "$log"

(cd "$music" && exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+s
wait_for 30 grep -q "Log file end: " "$log" 2>/dev/null || fail "the run did not end"

cmp "$music/track01.mp3" "$out/The Band - First Song.mp3" || fail "first copy differs"
cmp "$music/track02.mp3" "$out/The Band - Second  Song.mp3" || fail "second copy differs"
[ "$(ls "$out" | wc -l)" -eq 2 ] || fail "unexpected files in the target: $(ls "$out")"
[ "$(ls "$music" | wc -l)" -eq 3 ] || fail "the source folder changed: $(ls "$music")"

tr -d '\r' < "$log" > "$work/log.txt"
grep -q "^\*                    Orvanta v2.0                    \*\$" "$work/log.txt" || fail "no banner"
grep -q ": $music/track01.mp3 COPIED TO $out/The Band - First Song.mp3\$" "$work/log.txt" ||
  fail "no copied line"
grep -q ": $music/untagged.mp3 SKIPPED: $music/untagged.mp3 has no tag!\$" "$work/log.txt" ||
  fail "no skipped line"
[ "$(grep -c $'\r$' "$log")" -eq "$(wc -l < "$log")" ] || fail "log lines must end in CR LF"

press_in "Orvanta v2.0.1" alt+q
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+Q did not end the program"
app_pid=
grep -q "^\"ToDir\"=\"$out\"" "$XDG_CONFIG_HOME/Orvanta/Config.reg" || fail "settings not saved"
echo "batch run end to end: passed"
