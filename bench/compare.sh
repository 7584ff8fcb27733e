#!/usr/bin/env bash
# Whole-process renaming times on identical copies of the same tagged files:
# the floor (bench's own loop: open, read the last 128 bytes, close, rename
# without replacing), orvanta-cli, the window program (started in a private
# settings home, run with Alt+S and ended with Alt+Q under Xvfb, as the
# end-to-end tests drive it) and every peer renamer that is installed. It
# installs nothing. Prints each tool's median and best time and its ratio to
# the floor's.
#
# Usage: bench/compare.sh [--build DIR] [--files N] [--rounds N] [--folder DIR]
#   --folder: where the copies go (default: TMPDIR or /tmp); /dev/shm is tmpfs.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build files=10000 rounds=5 folder=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath "$2"); shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--files N] [--rounds N] [--folder DIR]" >&2; exit 2 ;;
  esac
done

# The window program needs a display: run everything under one Xvfb.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --build "$build" --files "$files" \
    --rounds "$rounds" --folder "$folder"
fi

bench=$build/bench/orvanta_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
. "$top/tests/e2e/lib.sh"

work=$(mktemp -d "$folder/orvanta-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/master"

# Real MPEG frames (a moment of silence), so that peers that check the audio
# take the files; then the ID3v1 block "Artist" / "Title N".
head -c 17640 /dev/zero |
  lame --silent -r -s 44.1 --bitwidth 16 -m m - "$work/audio.mp3" 2>/dev/null ||
  head -c 4096 /dev/zero > "$work/audio.mp3"
"$bench" --make-files "$work/master" "$files" "$work/audio.mp3"

now() { date +%s%N; }

# A fresh copy for each timing, written back to disk before the clock starts.
fresh_copy() {
  rm -rf "$work/run"
  cp -a "$work/master" "$work/run"
  sync
}

# Every file renamed to "Artist - Title N.mp3", nothing else left.
renamed_all() {
  [ "$(find "$work/run" -maxdepth 1 -name 'Artist - Title *.mp3' | wc -l)" -eq "$files" ] &&
    [ "$(find "$work/run" -maxdepth 1 -type f | wc -l)" -eq "$files" ]
}

run_floor() { "$bench" --floor-rename "$work/run"; }

run_cli() { "$cli" --action rename --pattern "%A - %T" --no-log --quiet "$work/run" > /dev/null; }

# Start, Alt+S, wait for the run log's end line, Alt+Q, wait for the exit.
# The phases of the last round go to window_phases.
window_phases=
run_window() {
  local log=$work/window.log wid pid t0 t1 t2 t3
  rm -f "$log"
  write_settings "$work/run" "$work/run" 2 "$log"
  t0=$(now)
  (cd "$work" && exec "$app" 2>/dev/null) & pid=$!
  until wid=$(window_named "Orvanta v2.0.1") && [ -n "$wid" ]; do sleep 0.005; done
  t1=$(now)
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+s
  until grep -q "Log file end: " "$log" 2>/dev/null; do sleep 0.005; done
  t2=$(now)
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+q
  wait "$pid"
  t3=$(now)
  window_phases="start to window found $(( (t1 - t0) / 1000000 )) ms, run $(( (t2 - t1) / 1000000 )) ms, quit $(( (t3 - t2) / 1000000 )) ms"
}

run_eyed3() { eyeD3 --quiet --rename '$artist - $title' "$work/run"/*.mp3 > /dev/null 2>&1; }

# time_tool NAME FUNCTION: the median and the best of the rounds, in ms.
declare -A median best
time_tool() {
  local name=$1 fn=$2 times=() start end
  for ((round = 0; round < rounds; round++)); do
    fresh_copy
    start=$(now)
    if ! "$fn"; then echo "$name: failed" >&2; return 0; fi
    end=$(now)
    renamed_all || { echo "$name: did not rename every file" >&2; return 0; }
    times+=($(( (end - start) / 1000000 )))
  done
  local sorted
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median[$name]=${sorted[$(( ${#sorted[@]} / 2 ))]}
  best[$name]=${sorted[0]}
}

tools=(floor)
time_tool floor run_floor

cli=$build/cli/orvanta-cli
if [ -x "$cli" ]; then
  tools+=(orvanta-cli); time_tool orvanta-cli run_cli
else
  echo "orvanta-cli: not built, left out" >&2
fi

app=$build/app/orvanta
if [ -x "$app" ] && command -v xdotool >/dev/null; then
  tools+=(window); time_tool window run_window
else
  echo "window: no $app or no xdotool, left out" >&2
fi

if command -v eyeD3 >/dev/null; then tools+=(eyeD3); time_tool eyeD3 run_eyed3; fi

echo "whole process, $files files in $folder ($(stat -f -c %T "$folder")), $rounds rounds;" \
  "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for name in "${tools[@]}"; do
  [ -n "${median[$name]:-}" ] || continue
  awk -v n="$name" -v m="${median[$name]}" -v b="${best[$name]}" -v f="${median[floor]}" \
    'BEGIN { printf "%-12s median %6d ms  best %6d ms  %5.2f x floor\n", n, m, b, m / f }'
done
[ -z "$window_phases" ] || echo "window, last round: $window_phases"
