#!/usr/bin/env bash
# The real windows as a screen reader sees them (AT-SPI, on a session bus of
# their own): every control of the main window, the preview, the About box
# and the two question dialogs has a name of its own, the progress bar tells
# its value, and the About box, which has no button, closes with Escape and
# Enter.
# Usage: accessibility.sh PROGRAM (under Xvfb)
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
if [ -z "${ORVANTA_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "SKIP: needs dbus, at-spi2-core and python3-pyatspi"; exit 77; }
  ORVANTA_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
make_home
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately & bus_pid=$!
trap 'kill "$bus_pid" 2>/dev/null || true; cleanup' EXIT

read_window() { /usr/bin/python3 "$(dirname "$0")/atspi_window.py" Orvanta "$@"; }
gone() { ! has_window "$1"; }

music=$work/music out=$work/out
mkdir -p "$music" "$out"
for n in 1 2 3; do tagged_file "$music/track0$n.mp3" "Song $n" "Band"; done
write_settings "$music" "$out" 0 "$work/run.log"

(cd "$music" && exec "$app") & app_pid=$!
wait_for 60 has_window "Orvanta v2.0.1" || fail "no main window"
read_window "Orvanta v2.0.1" --progress 0 100 || fail "the main window, before a run"
press_in "Orvanta v2.0.1" alt+s
wait_for 30 grep -q "Log file end: " "$work/run.log" 2>/dev/null || fail "the run did not end"
read_window "Orvanta v2.0.1" --progress 3 3 || fail "the main window, after a run of 3 files"
press_in "Orvanta v2.0.1" alt+v
read_window "Preview" || fail "the preview"
press_in "Preview" Escape
wait_for 10 gone "Preview" || fail "Escape did not close the preview"
for key in Escape Return; do
  press_in "Orvanta v2.0.1" alt+b
  wait_for 60 has_window "About Orvanta v2.0.1" || fail "no About box"
  read_window "About Orvanta v2.0.1" || fail "the About box"
  press_in "About Orvanta v2.0.1" "$key"
  wait_for 10 gone "About Orvanta v2.0.1" || fail "$key did not close the About box"
done
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

head -c 3000 /dev/urandom > "$music/untagged.mp3"
tagged_file "$music/a.mp3" "Song 1" "Band"
cp "$music/a.mp3" "$music/Band - Song 1.mp3"
(cd "$music" && exec "$app" untagged.mp3 a.mp3) & app_pid=$!
wait_for 60 has_window "ID3-tag not found!" || fail "no missing-tag dialog"
read_window "ID3-tag not found!" || fail "the missing-tag dialog"
press_in "ID3-tag not found!" alt+s
wait_for 60 has_window "File already exists or error creating this file..." ||
  fail "no name-conflict dialog"
read_window "File already exists or error creating this file..." || fail "the name-conflict dialog"
press_in "File already exists or error creating this file..." alt+s
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
app_pid=
echo "accessibility end to end: passed"
