#!/usr/bin/env bash
# The three dialogs under a real window manager (openbox): each is a dialog
# whose Motif hints leave it a border and a title bar and let it be moved,
# nothing else, and the window manager offers to maximize or resize none.
# Usage: window_manager.sh PROGRAM (under Xvfb)
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || { echo "SKIP: needs openbox"; exit 77; }
make_home
trap 'kill $wm_pid 2>/dev/null || true; cleanup' EXIT
start_window_manager

# Flags 3 (functions and decorations given), functions 4 (move), decorations
# 0xa (border and title).
title_bar_only() {
  local wid props
  wait_for 60 has_window "$1" || fail "no window \"$1\""
  wid=$(window_named "$1")
  wait_for 20 bash -c "xprop -id $wid _NET_WM_ALLOWED_ACTIONS | grep -q ' = '" ||
    fail "\"$1\": the window manager did not take the window"
  props=$(xprop -id "$wid" _MOTIF_WM_HINTS _NET_WM_WINDOW_TYPE _NET_WM_ALLOWED_ACTIONS)
  grep -q '^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0$' <<<"$props" ||
    fail "\"$1\": Motif hints: $props"
  grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\b' <<<"$props" ||
    fail "\"$1\": not a dialog: $props"
  ! grep -qE '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$props" ||
    fail "\"$1\": the window manager offers more than a title bar: $props"
}

music=$work/music
mkdir -p "$music"
head -c 3000 /dev/urandom > "$music/untagged.mp3"
tagged_file "$music/a.mp3" "Title" "Artist"
tagged_file "$music/Artist - Title.mp3" "Title" "Artist"

(cd "$music" && exec "$app") & app_pid=$!
press_in "Orvanta v2.0.1" alt+b
title_bar_only "About Orvanta v2.0.1"
press_in "About Orvanta v2.0.1" Escape
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

(cd "$music" && exec "$app" untagged.mp3 a.mp3) & app_pid=$!
title_bar_only "ID3-tag not found!"
press_in "ID3-tag not found!" alt+s
title_bar_only "File already exists or error creating this file..."
press_in "File already exists or error creating this file..." alt+s
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
app_pid=
echo "window manager end to end: passed"
