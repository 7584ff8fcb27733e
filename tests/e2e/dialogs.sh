#!/usr/bin/env bash
# The real program's two question dialogs belong to its main window: the X
# server knows each as a transient of the main window, so a window manager
# gives it no minimize button of its own and keeps it above the main window.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music
mkdir -p "$music"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
tagged_file "$music/a.mp3" "Title" "Artist"
tagged_file "$music/Artist - Title.mp3" "Title" "Artist"

# transient_of_main TITLE: fails unless the window TITLE is a transient of the
# main window.
transient_of_main() {
  local dialog main
  wait_for 60 has_window "$1" || fail "no window \"$1\""
  dialog=$(window_named "$1")
  main=$(window_named "Orvanta v2.0.1")
  [ -n "$main" ] || fail "no main window"
  xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$main")\$" ||
    fail "\"$1\" is not a transient of the main window: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
}

(cd "$music" && exec "$app" untagged.mp3 a.mp3) & app_pid=$!
transient_of_main "ID3-tag not found!"
press_in "ID3-tag not found!" alt+s
transient_of_main "File already exists or error creating this file..."
press_in "File already exists or error creating this file..." alt+s
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
app_pid=

[ -f "$music/untagged.mp3" ] && [ -f "$music/a.mp3" ] || fail "a skipped file moved: $(ls "$music")"
echo "dialogs end to end: passed"
