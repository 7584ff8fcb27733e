#!/usr/bin/env bash
# Whole-process renaming times on identical fresh copies of the same tagged
# files, every tool started in the folder with names relative to it, as a
# user runs a renamer: the serial floor and the parallel floor (the floors'
# own program, bench/floor: POSIX alone, none of our code), orvanta-cli, the
# window program (started in a private settings home, run with Alt+S and
# ended with Alt+Q under Xvfb, as the end-to-end tests drive it) and every
# peer that is installed (mp3rename, id3ren, eyeD3, kid3-cli), each run the
# way its manual shows for a folder of files. Each round times every tool
# once, in an order that turns from round to round, so a change in the
# machine's load falls on all of them alike. Each tool's result is checked
# after each of its runs: every file under its new name with its bytes
# unchanged, nothing else in the folder. A run that takes longer than the
# limit is stopped and the tool reported as not finished. Prints each tool's
# median and best time and its ratios to both floors.
#
# Usage: bench/compare.sh [--build DIR] [--files N] [--rounds N] [--folder DIR]
#                         [--tools LIST] [--limit SECONDS] [--install-peers]
#   --folder: where the copies go (default: TMPDIR or /tmp); /dev/shm is tmpfs.
#   --tools: the tools to time besides the floors, separated by commas
#   (default: all of orvanta-cli,window,mp3rename,id3ren,eyeD3,kid3-cli that
#   are there).
#   --limit: the longest one run may take (default 60 s).
#   --install-peers: installs the peers (and lame, for real MPEG frames) from
#   Debian first; otherwise nothing is installed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
all_tools=orvanta-cli,window,mp3rename,id3ren,eyeD3,kid3-cli
build=$top/build files=10000 rounds=5 folder=${TMPDIR:-/tmp} install=0 wanted=$all_tools limit=60
usage() {
  echo "usage: $0 [--build DIR] [--files N] [--rounds N] [--folder DIR] [--tools LIST]" \
    "[--limit SECONDS] [--install-peers]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath "$2"); shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --tools) wanted=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --install-peers) install=1; shift ;;
    *) usage ;;
  esac
done
for number in "$files" "$rounds" "$limit"; do
  [[ $number =~ ^[1-9][0-9]*$ ]] || usage
done
for name in ${wanted//,/ }; do
  [[ ,$all_tools, == *,$name,* ]] || { echo "no tool $name: one of $all_tools" >&2; exit 2; }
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
    --rounds "$rounds" --folder "$folder" --tools "$wanted" --limit "$limit"
fi

bench=$build/bench/orvanta_bench floor=$build/bench/orvanta_floor
cli=$build/cli/orvanta-cli app=$build/app/orvanta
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

# clock VAR: the time in microseconds into VAR, read by the shell itself, so
# that no process is started on the clock.
clock() { printf -v "$1" '%s' "${EPOCHREALTIME//[.,]/}"; }

# Removed by several processes at once: on a file system mounted with online
# discard (ext4 here) one rm of 10,000 files takes three times as long.
remove_run() {
  [ -d "$work/run" ] || return 0
  find "$work/run" -maxdepth 1 -type f -print0 | xargs -0 -r -P 8 -n 1000 rm -f
  rm -rf "$work/run"
}

# A fresh copy for each timing, written back to disk before the clock starts.
# Its files are made in a fixed shuffled order, as the bench makes its own
# (CreationOrder in bench/Support.h): a copy of the whole folder would make
# them in the order of the master's listing, and on ext4 the listing of the
# copy would follow the files' numbers, which favours a renamer that goes in
# the listing's order over one that goes in the names' order.
shuf --random-source=<(yes) "$work/sources" > "$work/order"
fresh_copy() {
  remove_run
  mkdir "$work/run"
  (cd "$work/master" && xargs -d '\n' cp -a -t "$work/run" < "$work/order")
  sync
}

renamed_all() {
  [ "$(cd "$work/run" && ls -A | sort)" = "$(cat "$work/expected.sorted")" ] &&
    [ "$(digest "$work/run" "$work/expected")" = "$master_digest" ]
}

# timed COMMAND: runs the command line in the run folder (its globs expanded
# there), its time in microseconds in took. Returns 1 when it fails, 124 when
# it was stopped at the limit. The watchdog is started before the clock.
took=0
timed() {
  local dog pid ended status start end
  sleep "$limit" & dog=$!
  clock start
  (cd "$work/run" && eval "exec $1") > /dev/null 2>&1 & pid=$!
  status=0
  wait -n -p ended "$pid" "$dog" || status=$?
  clock end
  if [ "$ended" = "$dog" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  kill "$dog" 2>/dev/null || true
  wait "$dog" 2>/dev/null || true
  took=$((end - start))
  [ "$status" -eq 0 ] || return 1
}

run_floor() { timed '"$floor" rename .'; }
run_parallel() { timed '"$floor" rename-parallel .'; }
run_cli() { timed '"$cli" --action rename --pattern "%A - %T" --no-log --quiet .'; }
run_mp3rename() { timed 'mp3rename *.mp3'; }
run_id3ren() { timed "id3ren -quiet -nocfg '-template=%a - %s.mp3' *.mp3"; }
run_eyed3() { timed "eyeD3 --quiet --rename '\$artist - \$title' *.mp3"; }
# Its manual's form for a whole folder: the folder opened, all its files
# selected, no command timeout (which the manual advises for many files).
# Given the files by name instead, it selects them one by one, which takes
# 40 s for 1,000 files.
run_kid3() {
  timed "kid3-cli -c 'timeout off' -c 'select all' -c 'fromtag \"%{artist} - %{title}\" 1' -c save ."
}

# Start, Alt+S, wait for the run log's end line, Alt+Q, wait for the exit.
# The phases of the last run go to window_phases.
window_phases=
run_window() {
  local log=$work/window.log wid pid t0 t1 t2 t3 t deadline
  rm -f "$log"
  write_settings "$work/run" "$work/run" 2 "$log"
  clock t0
  deadline=$((t0 + limit * 1000000))
  (cd "$work/run" && exec "$app" 2>/dev/null) & pid=$!
  until wid=$(window_named "Orvanta v2.0.1") && [ -n "$wid" ]; do
    clock t
    [ "$t" -lt "$deadline" ] || { kill -KILL "$pid"; wait "$pid" || true; return 124; }
    sleep 0.005
  done
  clock t1
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+s
  until grep -q "Log file end: " "$log" 2>/dev/null; do
    clock t
    [ "$t" -lt "$deadline" ] || { kill -KILL "$pid"; wait "$pid" || true; return 124; }
    sleep 0.005
  done
  clock t2
  xdotool windowfocus --sync "$wid" key --clearmodifiers alt+q
  wait "$pid" || return 1
  clock t3
  rm -f "$log"
  took=$((t3 - t0))
  window_phases="start to window found $(( (t1 - t0) / 1000 )) ms, run $(( (t2 - t1) / 1000 )) ms, quit $(( (t3 - t2) / 1000 )) ms"
}

tools=(floor parallel) runner=([0]=run_floor [1]=run_parallel)
add_tool() { # NAME FUNCTION: only when wanted
  [[ ,$wanted, == *,$1,* ]] || return 0
  tools+=("$1") runner+=("$2")
}
if [ -x "$cli" ]; then add_tool orvanta-cli run_cli; else echo "orvanta-cli: not built, left out" >&2; fi
if [ -x "$app" ] && command -v xdotool >/dev/null; then
  add_tool window run_window
else
  echo "window: no $app or no xdotool, left out" >&2
fi
if command -v mp3rename >/dev/null; then
  mp3rename -s '&a - &t' > /dev/null 2>&1 || true  # its stored look, in this HOME
  add_tool mp3rename run_mp3rename
fi
if command -v id3ren >/dev/null; then add_tool id3ren run_id3ren; fi
if command -v eyeD3 >/dev/null; then add_tool eyeD3 run_eyed3; fi
if command -v kid3-cli >/dev/null; then add_tool kid3-cli run_kid3; fi

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
declare -A times outcome
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < ${#tools[@]}; k++)); do
    i=$(( (k + round) % ${#tools[@]} ))
    name=${tools[$i]}
    [ -z "${outcome[$name]:-}" ] || continue
    fresh_copy
    status=0
    "${runner[$i]}" || status=$?
    if [ "$status" -eq 124 ]; then
      outcome[$name]="did not finish within $limit s"
    elif [ "$status" -ne 0 ]; then
      outcome[$name]="failed"
    elif ! renamed_all; then
      outcome[$name]="did not rename every file with its bytes unchanged"
    else
      times[$name]="${times[$name]:-} $((took / 1000))"
    fi
  done
done
remove_run

median() { printf '%s\n' $1 | sort -n | awk '{ t[NR] = $1 } END { print t[int(NR / 2) + 1] }'; }
best() { printf '%s\n' $1 | sort -n | head -n 1; }

# stat -f names every ext file system "ext2/ext3"; the mount table says which.
fs_type=$(findmnt -n -o FSTYPE -T "$folder" 2>/dev/null | head -n 1) || true
[ -n "$fs_type" ] || fs_type=$(stat -f -c %T "$folder")
echo "whole process, $files files in $folder ($fs_type), $rounds rounds," \
  "limit $limit s; load before $load_before, after $(cut -d ' ' -f 1-3 /proc/loadavg)"
for name in floor parallel; do
  [ -z "${outcome[$name]:-}" ] || { echo "the $name floor: ${outcome[$name]}: no ratios" >&2; exit 1; }
done
serial=$(median "${times[floor]}") parallel=$(median "${times[parallel]}")
for name in "${tools[@]}"; do
  if [ -n "${outcome[$name]:-}" ]; then
    printf '%-12s %s\n' "$name" "${outcome[$name]}"
    continue
  fi
  awk -v n="$name" -v m="$(median "${times[$name]}")" -v b="$(best "${times[$name]}")" \
    -v f="$serial" -v p="$parallel" \
    'BEGIN { printf "%-12s median %6d ms  best %6d ms  %6.2f x serial floor  %6.2f x parallel floor\n", n, m, b, m / f, m / p }'
done
[ -z "$window_phases" ] || echo "window, last run: $window_phases"
versions=
for package in mp3rename id3ren eyed3 kid3-cli; do
  version=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null) || continue
  versions+=" $package $version"
done
[ -z "$versions" ] || echo "peers:$versions"
