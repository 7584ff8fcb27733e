#!/usr/bin/env bash
# The real program asked by the system to end: SIGTERM or SIGHUP during a
# run aborts it after the file in hand and then quits as Quit does (the log
# closed, the settings stored, every file whole and the run's journal kept);
# a dialog the run waits on goes as Skip; in an idle window it quits at once.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home
music=$work/music
mkdir -p "$music"
for i in $(seq 1 400); do tagged_file "$music/track$i.mp3" "Song $i" "The Band"; done

for signal in TERM HUP; do
  rm -rf "$HOME/.local/state" "$XDG_CONFIG_HOME/Orvanta"
  write_settings "$music" "$work/out" 0 "$work/run.log"
  "$app" & app_pid=$!
  press_in "Orvanta v2.0.1" alt+s
  wait_for 20 test -s "$work/run.log" || fail "SIG$signal: the run did not start"
  kill -"$signal" "$app_pid"
  wait_for 30 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "SIG$signal did not end the program"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status"
  grep -q "Log file end: " "$work/run.log" || fail "SIG$signal: the log has no footer"
  [ "$(ls "$music" | wc -l)" -eq 400 ] || fail "SIG$signal: a source file went"
  ls "$HOME/.local/state/Orvanta/runs/"*.jsonl > /dev/null || fail "SIG$signal: no journal"
  grep -q '"end":true' "$HOME/.local/state/Orvanta/runs/"*.jsonl || fail "SIG$signal: the journal was not closed"
  rm -rf "$work/out"
done

# Command-line renaming waiting on a dialog: the dialog goes as Skip, no
# file changes, and the program ends.
asked=$work/asked
for dialog in "File already exists or error creating this file..." "ID3-tag not found!"; do
  rm -rf "$asked" "$XDG_CONFIG_HOME/Orvanta"
  mkdir -p "$asked"
  tagged_file "$asked/track01.mp3" "Title" "Artist"
  tagged_file "$asked/Artist - Title.mp3" "Title" "Artist"
  head -c 4096 /dev/urandom > "$asked/untagged.mp3"
  before=$(cd "$asked" && md5sum -- *)
  file=track01.mp3
  [ "$dialog" = "ID3-tag not found!" ] && file=untagged.mp3
  (cd "$asked" && exec "$app" "$file") & app_pid=$!
  wait_for 60 has_window "$dialog" || fail "no \"$dialog\""
  kill -TERM "$app_pid"
  wait_for 30 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "SIGTERM did not end the program in \"$dialog\""
  wait "$app_pid" || true
  app_pid=
  [ "$(cd "$asked" && md5sum -- *)" = "$before" ] || fail "SIGTERM in \"$dialog\" changed a file"
done

# Idle: the window goes at once, and stores its settings on the way.
rm -rf "$XDG_CONFIG_HOME/Orvanta"
"$app" & app_pid=$!
wait_for 60 has_window "Orvanta v2.0.1" || fail "no window"
kill -TERM "$app_pid"
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "SIGTERM did not end the idle program"
wait "$app_pid"
app_pid=
[ -f "$XDG_CONFIG_HOME/Orvanta/Config.reg" ] || fail "the settings were not stored"
echo "window signals: ok"
