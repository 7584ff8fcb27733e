#!/usr/bin/env bash
# The real program with a settings store that is no regular file, and with
# one whose lock a stuck copy holds: the window still comes, Alt+Q ends the
# program, and the store is left as it was.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home
store=$XDG_CONFIG_HOME/Orvanta/Config.reg
mkdir -p "$XDG_CONFIG_HOME/Orvanta"

# start_and_quit WHAT: starts the program, waits for its window, ends it.
start_and_quit() {
  app_stderr=$work/stderr
  "$app" 2> "$app_stderr" & app_pid=$!
  press_in "Orvanta v2.0.1" alt+q
  wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "$1: Alt+Q did not end the program"
  app_pid=
}

mkfifo "$store"
start_and_quit "a FIFO"
[ -p "$store" ] || fail "the FIFO was replaced"
rm "$store"

ln -s /dev/zero "$store"
start_and_quit "a link to /dev/zero"
[ "$(readlink "$store")" = /dev/zero ] || fail "the link to /dev/zero was replaced"
rm "$store"

write_settings "$work" "$work" 0 "$HOME/run.log"
cp "$store" "$work/stored"
# The stuck copy: a process that takes the lock and sleeps, its own pid to
# the end, writing nowhere.
(exec 9> "$store.lock" && flock 9 && exec sleep 600) > /dev/null 2>&1 & holder=$!
trap 'kill $holder 2>/dev/null || true; cleanup' EXIT
wait_for 10 bash -c "! flock -n '$store.lock' true" || fail "the stuck copy took no lock"
start_and_quit "a stuck lock"
cmp "$store" "$work/stored" || fail "the store was written without its lock"
[ "$(grep -c "locked by another running copy" "$work/stderr")" -eq 1 ] ||
  fail "not said once on standard error: $(cat "$work/stderr")"
echo "settings store guards end to end: passed"
