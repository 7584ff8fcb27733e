#!/usr/bin/env bash
# Whole-process renaming times on identical fresh copies of the same tagged
# files, every tool started in the folder with names relative to it, as a
# user runs a renamer: the serial floor and the parallel floor (the floors'
# own program, bench/floor: POSIX alone, none of our code), orvanta-cli, the
# window program (started in a private settings home, run with Alt+S and
# ended with Alt+Q under Xvfb, as the end-to-end tests drive it) and every
# peer that is installed (mp3rename, id3ren, eyeD3, kid3-cli). Each tool's
# result is checked after each round: every file under its new name with its
# bytes unchanged, nothing else in the folder. Prints each tool's median and
# best time and its ratios to both floors.
#
# Usage: bench/compare.sh [--build DIR] [--files N] [--rounds N] [--folder DIR]
#                         [--install-peers]
#   --folder: where the copies go (default: TMPDIR or /tmp); /dev/shm is tmpfs.
#   --install-peers: installs the peers (and lame, for real MPEG frames) from
#   Debian first; otherwise nothing is installed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build files=10000 rounds=5 folder=${TMPDIR:-/tmp} install=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath "$2"); shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --install-peers) install=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--files N] [--rounds N] [--folder DIR] [--install-peers]" >&2
       exit 2 ;;
  esac
done

if [ "$install" -eq 1 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    mp3rename id3ren eyed3 kid3-cli lame
fi

# The window program needs a display: run everything under one Xvfb.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --build "$build" --files "$files" \
    --rounds "$rounds" --folder "$folder"
fi

bench=$build/bench/orvanta_bench floor=$build/bench/orvanta_floor
for program in "$bench" "$floor"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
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

# What every tool must leave: file N as "Artist - Title N.mp3", its bytes
# those of trackN.mp3.
for ((i = 0; i < files; i++)); do echo "track$i.mp3"; done > "$work/sources"
for ((i = 0; i < files; i++)); do echo "Artist - Title $i.mp3"; done > "$work/expected"
sort "$work/expected" > "$work/expected.sorted"
digest() { (cd "$1" && xargs -d '\n' cat < "$2" | md5sum); }
master_digest=$(digest "$work/master" "$work/sources")

now() { date +%s%N; }

# A fresh copy for each timing, written back to disk before the clock starts.
fresh_copy() {
  rm -rf "$work/run"
  cp -a "$work/master" "$work/run"
  sync
}

renamed_all() {
  [ "$(cd "$work/run" && ls -A | sort)" = "$(cat "$work/expected.sorted")" ] &&
    [ "$(digest "$work/run" "$work/expected")" = "$master_digest" ]
}

# Each tool runs in the folder; its globs are expanded there.
run_floor() { (cd "$work/run" && exec "$floor" rename .) > /dev/null 2>&1; }
run_parallel() { (cd "$work/run" && exec "$floor" rename-parallel .) > /dev/null 2>&1; }
run_cli() {
  (cd "$work/run" && exec "$cli" --action rename --pattern "%A - %T" --no-log --quiet .) \
    > /dev/null 2>&1
}
run_mp3rename() { (cd "$work/run" && exec mp3rename *.mp3) > /dev/null 2>&1; }
run_id3ren() { (cd "$work/run" && exec id3ren -quiet -nocfg '-template=%a - %s.mp3' *.mp3) > /dev/null 2>&1; }
run_eyed3() { (cd "$work/run" && exec eyeD3 --quiet --rename '$artist - $title' *.mp3) > /dev/null 2>&1; }
run_kid3() {
  (cd "$work/run" && exec kid3-cli -c 'fromtag "%{artist} - %{title}" 1' -c save *.mp3) \
    > /dev/null 2>&1
}

# Start, Alt+S, wait for the run log's end line, Alt+Q, wait for the exit.
# The phases of the last round go to window_phases.
window_phases=
run_window() {
  local log=$work/window.log wid pid t0 t1 t2 t3
  rm -f "$log"
  write_settings "$work/run" "$work/run" 2 "$log"
  t0=$(now)
  (cd "$work/run" && exec "$app" 2>/dev/null) & pid=$!
  until wid=$(window_named "Orvanta v2.0.1") && [ -n "$wid" ]; do sleep 0.005; done
  t1=$(now)
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+s
  until grep -q "Log file end: " "$log" 2>/dev/null; do sleep 0.005; done
  t2=$(now)
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+q
  wait "$pid"
  t3=$(now)
  rm -f "$log"
  window_phases="start to window found $(( (t1 - t0) / 1000000 )) ms, run $(( (t2 - t1) / 1000000 )) ms, quit $(( (t3 - t2) / 1000000 )) ms"
}

# time_tool NAME FUNCTION: the median and the best of the rounds, in ms.
declare -A median best
tools=()
time_tool() {
  local name=$1 fn=$2 times=() start end
  for ((round = 0; round < rounds; round++)); do
    fresh_copy
    start=$(now)
    if ! "$fn"; then echo "$name: failed" >&2; return 0; fi
    end=$(now)
    renamed_all || { echo "$name: did not rename every file, bytes unchanged" >&2; return 0; }
    times+=($(( (end - start) / 1000000 )))
  done
  local sorted
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median[$name]=${sorted[$(( ${#sorted[@]} / 2 ))]}
  best[$name]=${sorted[0]}
  tools+=("$name")
}

time_tool floor run_floor
time_tool parallel run_parallel

cli=$build/cli/orvanta-cli
if [ -x "$cli" ]; then time_tool orvanta-cli run_cli; else echo "orvanta-cli: not built, left out" >&2; fi

app=$build/app/orvanta
if [ -x "$app" ] && command -v xdotool >/dev/null; then
  time_tool window run_window
else
  echo "window: no $app or no xdotool, left out" >&2
fi

if command -v mp3rename >/dev/null; then
  mp3rename -s '&a - &t' > /dev/null 2>&1 || true  # its stored look, in this HOME
  time_tool mp3rename run_mp3rename
fi
if command -v id3ren >/dev/null; then time_tool id3ren run_id3ren; fi
if command -v eyeD3 >/dev/null; then time_tool eyeD3 run_eyed3; fi
if command -v kid3-cli >/dev/null; then time_tool kid3-cli run_kid3; fi

echo "whole process, $files files in $folder ($(stat -f -c %T "$folder")), $rounds rounds;" \
  "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
[ -n "${median[floor]:-}" ] && [ -n "${median[parallel]:-}" ] ||
  { echo "a floor failed: no ratios" >&2; exit 1; }
for name in "${tools[@]}"; do
  awk -v n="$name" -v m="${median[$name]}" -v b="${best[$name]}" -v f="${median[floor]}" \
    -v p="${median[parallel]}" \
    'BEGIN { printf "%-12s median %6d ms  best %6d ms  %6.2f x serial floor  %6.2f x parallel floor\n", n, m, b, m / f, m / p }'
done
[ -z "$window_phases" ] || echo "window, last round: $window_phases"
