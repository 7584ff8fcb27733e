#!/usr/bin/env bash
# Usage: xvfb.sh COMMAND...: runs COMMAND on an Xvfb display of its own and
# ends with its status. The server picks a free display itself and says
# which (-displayfd), so two test runs on one machine never share one, as
# xvfb-run -a's guess from the lock files lets them.
set -uo pipefail

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 300); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "xvfb.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$display_file") "$@"
