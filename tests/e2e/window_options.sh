#!/usr/bin/env bash
# The window program answers --help, -h and --version without a window, and
# opens none: no display is needed.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

for option in --help -h; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" "$option") || fail "$option did not end with 0"
  grep -q "^Usage: Orvanta \[FILE...\]" <<<"$out" || fail "$option: no usage: $out"
  grep -qF "stored in $XDG_CONFIG_HOME/Orvanta/Config.reg." <<<"$out" || fail "$option: no settings"
  grep -qF "written to $HOME/Orvanta.log unless" <<<"$out" || fail "$option: no log path"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --version) || fail "--version did not end with 0"
[[ "$out" =~ ^Orvanta\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $out"
[ ! -e "$XDG_CONFIG_HOME/Orvanta" ] || fail "settings were written"
echo "window options: passed"
