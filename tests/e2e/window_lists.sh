#!/usr/bin/env bash
# The window's Preview, Results and Undo through the real program under a
# window manager (openbox): Alt+V lists what a Rename would do and changes
# nothing, Alt+T in the list starts that run, Alt+R lists what it did; Alt+U
# lists what undo would do and changes nothing, Alt+U in that list takes the
# run back, and Alt+H lists the kept runs, the undo among them. Where AT-SPI
# is at hand, a screen reader finds a name for every control of the lists.
# Usage: window_lists.sh PROGRAM (under Xvfb)
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || { echo "SKIP: needs openbox"; exit 77; }
a11y=
if command -v dbus-run-session >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  [ -n "${ORVANTA_A11Y_BUS:-}" ] || ORVANTA_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
  a11y=1
fi
make_home
export XDG_STATE_HOME=$work/state
bus_pid=
if [ -n "$a11y" ]; then
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately & bus_pid=$!
fi
trap 'kill $wm_pid $bus_pid 2>/dev/null || true; cleanup' EXIT
start_window_manager
read_window() {
  [ -z "$a11y" ] || /usr/bin/python3 "$(dirname "$0")/atspi_window.py" Orvanta "$1" ||
    fail "the \"$1\" list as a screen reader reads it"
}

music=$work/music log=$HOME/run.log
mkdir -p "$music"
tagged_file "$music/track01.mp3" "First Song" "The Band"
tagged_file "$music/track02.mp3" "First Song" "The Band"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
write_settings "$music" "$music" 2 "$log"
listing() { (cd "$music" && ls -l --time-style=+%s.%N && md5sum -- *); }
# close_with_escape TITLE WHAT: Escape closes the window TITLE.
close_with_escape() {
  press_in "$1" Escape
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null" ||
    fail "Escape did not close $2"
}
before=$(listing)

(cd "$music" && exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+v
wait_for 60 has_window "Preview" || fail "Alt+V showed no preview"
[ "$(listing)" = "$before" ] || fail "the preview changed the folder"
[ ! -e "$log" ] || fail "the preview wrote a log"
read_window "Preview"

press_in "Preview" alt+t
wait_for 30 grep -q "Log file end: " "$log" 2>/dev/null || fail "Start in the preview ran nothing"
has_window "Preview" && fail "the preview stayed open after Start"
# One of the two songs takes the name, the other finds it taken.
[ -e "$music/The Band - First Song.mp3" ] && [ -e "$music/untagged.mp3" ] &&
  [ "$(ls "$music" | grep -c '^track0[12]\.mp3$')" -eq 1 ] ||
  fail "the run from the preview: $(ls "$music")"
tr -d '\r' < "$log" | grep -q " RENAMED TO $music/The Band - First Song.mp3\$" ||
  fail "no renamed line in the log"

press_in "Orvanta v2.0.1" alt+r
wait_for 60 has_window "Results" || fail "Alt+R showed no results"
read_window "Results"
close_with_escape "Results" "the results"

after_run=$(listing)
state=$XDG_STATE_HOME
state_listing() { (cd "$state" && find . -type f -exec md5sum {} + | sort); }
state_before=$(state_listing)
press_in "Orvanta v2.0.1" alt+u
wait_for 60 has_window "Preview of the undo" || fail "Alt+U showed no preview of the undo"
[ "$(listing)" = "$after_run" ] || fail "the preview of the undo changed the folder"
[ "$(state_listing)" = "$state_before" ] || fail "the preview of the undo changed the state folder"
read_window "Preview of the undo"
press_in "Preview of the undo" alt+u
wait_for 60 has_window "Undo" || fail "Alt+U in the preview did not undo"
[ "$(listing)" = "$before" ] || fail "the undo did not put the files back: $(ls "$music")"
read_window "Undo"
close_with_escape "Undo" "the undo's list"

press_in "Orvanta v2.0.1" alt+h
wait_for 60 has_window "Run history" || fail "Alt+H showed no run history"
read_window "Run history"
close_with_escape "Run history" "the run history"
[ "$(ls "$state/Orvanta/runs" | wc -l)" -eq 2 ] || fail "the run and its undo were not kept"

press_in "Orvanta v2.0.1" alt+q
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+Q did not end the program"
app_pid=
echo "preview, results and undo end to end: passed"
