#!/usr/bin/env bash
# The real windows as a desktop sees them: the window class the desktop entry
# names, the program's icon on the main window, the About box and a box, and
# the language of the user's locale.
# Usage: desktop.sh PROGRAM DESKTOP_ENTRY (under Xvfb)
set -euo pipefail
app=$1
entry=$2
. "$(dirname "$0")/lib.sh"
make_home

# wm_class_of TITLE: the class part of the window's WM_CLASS.
wm_class_of() {
  xprop -id "$(window_named "$1")" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p'
}
# has_icon TITLE: the window carries the 48 and the 256 pixel icon.
has_icon() {
  local sizes
  sizes=$(xprop -len 1000000 -id "$(window_named "$1")" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)
  grep -q 'Icon (48 x 48)' <<<"$sizes" && grep -q 'Icon (256 x 256)' <<<"$sizes"
}

expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$expected" ] || fail "no StartupWMClass in $entry"

(cd "$work" && exec "$app") & app_pid=$!
wait_for 60 has_window "Orvanta v2.0.1" || fail "no main window"
[ "$(wm_class_of "Orvanta v2.0.1")" = "$expected" ] ||
  fail "WM_CLASS \"$(wm_class_of "Orvanta v2.0.1")\", the entry says \"$expected\""
wait_for 10 has_icon "Orvanta v2.0.1" || fail "the main window has no icon"
press_in "Orvanta v2.0.1" alt+b
wait_for 60 has_window "About Orvanta v2.0.1" || fail "no About box"
wait_for 10 has_icon "About Orvanta v2.0.1" || fail "the About box has no icon"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

# A German locale gives the windows in German, the main window's title (the
# name and version) unchanged.
(cd "$work" && LC_ALL=de_DE.UTF-8 exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+b
# xdotool matches WM_NAME, which holds the "Ü" in another encoding; the
# UTF-8 title is _NET_WM_NAME.
wait_for 60 has_window ".*ber Orvanta v2.0.1" || fail "no German About box"
xprop -id "$(window_named ".*ber Orvanta v2.0.1")" _NET_WM_NAME |
  grep -qF '= "Über Orvanta v2.0.1"' || fail "the About box's title is not German"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

# A command line naming a missing file brings up an error box.
(cd "$work" && exec "$app" missing.mp3) & app_pid=$!
wait_for 60 has_window "Error" || fail "no error box"
wait_for 10 has_icon "Error" || fail "the error box has no icon"
echo "PASS"
