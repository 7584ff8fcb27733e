#!/usr/bin/env bash
# The window program answers --help, -h and --version without a window, and
# opens none: no display is needed.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

for option in --help -h; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" "$option") || fail "$option did not end with 0"
  grep -q "^Usage: orvanta \[FILE...\]" <<<"$out" || fail "$option: no usage: $out"
  grep -qF "stored in $XDG_CONFIG_HOME/Orvanta/Config.reg." <<<"$out" || fail "$option: no settings"
  grep -qF "written to $HOME/Orvanta.log unless" <<<"$out" || fail "$option: no log path"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --version) || fail "--version did not end with 0"
[[ "$out" =~ ^Orvanta\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $out"
[ ! -e "$XDG_CONFIG_HOME/Orvanta" ] || fail "settings were written"

# Without a display (none named, or one that is not there) the window program
# says so, points at orvanta-cli, renames nothing and ends with 2, not with
# the toolkit's abort.
tagged_file "$work/a.mp3" "Title" "Artist"
for display in "" ":4711"; do
  status=0
  err=$(cd "$work" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" \
        "$app" a.mp3 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "DISPLAY=\"$display\": exit status $status, not 2: $err"
  grep -q "no display" <<<"$err" || fail "DISPLAY=\"$display\": no word of the display: $err"
  grep -q "orvanta-cli" <<<"$err" || fail "DISPLAY=\"$display\": orvanta-cli not named: $err"
  [ -f "$work/a.mp3" ] || fail "DISPLAY=\"$display\": the file was renamed: $(ls "$work")"
done
[ ! -e "$XDG_CONFIG_HOME/Orvanta" ] || fail "settings were written without a window"
echo "window options: passed"
