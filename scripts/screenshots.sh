#!/usr/bin/env bash
# Takes screenshots of Orvanta's windows (main window, missing-tag dialog,
# name-conflict dialog, About box, the preview and results lists, the run
# history and the lists of an undo) from a built program, under Xvfb.
# Builds nothing. Usage: scripts/screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:?usage: $0 BUILD_DIR [OUT_DIR]}")
out=$(realpath -m "${2:-$build/screenshots}")
app=$build/app/orvanta
[ -x "$app" ] || { echo "no program at $app" >&2; exit 1; }

if ! command -v import >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y imagemagick
fi

if [ -z "${ORVANTA_SCREENSHOTS_INNER:-}" ]; then
  ORVANTA_SCREENSHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out"
fi

. "$top/tests/e2e/lib.sh"
make_home
# The journals of the runs shot, which the run history shows.
export XDG_STATE_HOME=$work/state
mkdir -p "$out"
music=$work/music
mkdir -p "$music"

# shoot TITLE FILE: waits for the window, lets it paint, grabs it.
shoot() {
  wait_for 20 has_window "$1" || fail "no window \"$1\""
  sleep 0.5
  import -window "$(window_named "$1")" "$out/$2"
  echo "$out/$2"
}

# start ARGS...: the program in the music folder; stop: ends it.
start() { (cd "$music" && exec "$app" "$@") & app_pid=$!; }
stop() { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=; }

start
shoot "Orvanta v2.0.1" main-window.png
# The pattern box's menu, which chooses the tags: a right click on the box
# (NameGroupBox1 at 208,0, the box at 8,16 in it), taken from the screen
# with the window around it.
main=$(window_named "Orvanta v2.0.1")
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 260 24 click 3
sleep 0.7
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/pattern-menu.png"
echo "$out/pattern-menu.png"
xdotool key Escape
press_in "Orvanta v2.0.1" alt+b
shoot "About Orvanta v2.0.1" about-box.png
stop

# The lists, in a folder of their own: a Rename previewed, run, listed.
lists=$work/lists
mkdir -p "$lists"
tagged_file "$lists/01 waterloo.mp3" "Waterloo" "ABBA"
tagged_file "$lists/02 waterloo (live).mp3" "Waterloo" "ABBA"
tagged_file "$lists/03 dancing queen.mp3" "Dancing Queen" "ABBA"
tagged_file "$lists/ABBA - SOS.mp3" "SOS" "ABBA"
head -c 4096 /dev/urandom > "$lists/track 5.mp3"
write_settings "$lists" "$lists" 2 "$work/run.log"
(cd "$lists" && exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+v
shoot "Preview" preview-list.png
press_in "Preview" alt+t
wait_for 30 grep -q "Log file end: " "$work/run.log" 2>/dev/null || fail "the run did not end"
press_in "Orvanta v2.0.1" alt+r
shoot "Results" results-list.png
press_in "Results" Escape
# That run taken back, picked from the run history.
press_in "Orvanta v2.0.1" alt+h
shoot "Run history" run-history.png
press_in "Run history" Return
shoot "Preview of the undo" undo-preview.png
press_in "Preview of the undo" alt+u
shoot "Undo" undo-list.png
stop
rm -f "$XDG_CONFIG_HOME/Orvanta/Config.reg"

head -c 4096 /dev/urandom > "$music/Some Artist - Some Title.mp3"
start "Some Artist - Some Title.mp3"
shoot "ID3-tag not found!" missing-tag-dialog.png
stop

tagged_file "$music/track01.mp3" "Title" "Artist"
tagged_file "$music/Artist - Title.mp3" "Title" "Artist"
start track01.mp3
shoot "File already exists or error creating this file..." name-conflict-dialog.png
stop
