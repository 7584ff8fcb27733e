#!/usr/bin/env bash
# Power cut at every point of a run: a real copy, a real rename and a real
# move across two file systems run on ext4 images whose block writes are
# recorded through FUSE, all in one order; then prefixes of those writes are
# replayed onto the images as they were before, and each state is mounted on
# other loop devices than the run's (the file systems' journals recover it)
# and checked: no file under its final name is empty or partial, none is
# lost or doubled (but for a move's copy made before its source went), and
# undo from the journal in that state takes the run back.
# Usage: crash_replay.sh ORVANTA_CLI [MAX_STATES]
set -euo pipefail
cli=$(realpath "$1")
max_states=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root (loop devices and mounts)"
[ -c /dev/fuse ] || skip "no /dev/fuse"
[ -e /dev/loop-control ] || skip "no loop devices"
grep -qw ext4 /proc/filesystems || skip "no ext4 in this kernel"
command -v mkfs.ext4 >/dev/null && command -v losetup >/dev/null || skip "no mkfs.ext4 or losetup"
# Debian's python3-fusepy is for Debian's own python3.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import fusepy' 2>/dev/null || skip "python3-fusepy is not installed"

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mounts=() recorder_pid="" replay_pid=""
# The loop devices this test attached, and only those.
declare -A ours=()
cleanup() {
  set +e
  [ -n "$replay_pid" ] && kill "$replay_pid" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "${mounts[i]}" && umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null
  done
  for l in "${!ours[@]}"; do losetup -d "$l" 2>/dev/null; done
  if [ -n "$recorder_pid" ]; then
    mountpoint -q "$work/fuse" && { fusermount -u "$work/fuse" 2>/dev/null || umount -l "$work/fuse"; }
    kill "$recorder_pid" 2>/dev/null
    wait "$recorder_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

files=16
tagged() { tagged_file "$1/$(printf %02d "$2").mp3" "Song $2" "Artist $2"; }
new_name() { echo "Artist $1 - Song $1.mp3"; }

# make_base IMAGE SETUP: a fresh ext4 image, with SETUP run in it mounted.
make_base() {
  rm -f "$1"
  truncate -s 24M "$1"
  mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$1"
  mkdir -p "$work/m"
  mount -o loop "$1" "$work/m"
  mounts+=("$work/m")
  "$2" "$work/m"
  umount "$work/m"
  unset 'mounts[-1]'
}

# record LOG COMMAND...: runs COMMAND with each image of $bases mounted at
# the same place of $points, all through one recorder.
record() {
  local log=$1 n loop backings=(); shift
  rm -f "$log"
  mkdir -p "$work/fuse"
  for n in "${!bases[@]}"; do
    cp "${bases[n]}" "$work/backing-$n.img"
    backings+=("$work/backing-$n.img")
  done
  "$python" "$here/write_recorder.py" record "$work/fuse" "$log" "${backings[@]}" &
  recorder_pid=$!
  wait_for 10 test -e "$work/fuse/disk$((${#bases[@]} - 1))" || fail "the recorder did not start"
  recorded_on=()
  for n in "${!bases[@]}"; do
    loop=$(losetup -f --show "$work/fuse/disk$n")
    ours[$loop]=1 recorded_on+=("$loop")
    mkdir -p "${points[n]}"
    mount -t ext4 "$loop" "${points[n]}"
    mounts+=("${points[n]}")
  done
  "$@"
  for n in "${!bases[@]}"; do
    umount "${points[n]}"
    unset 'mounts[-1]'
  done
  for loop in "${recorded_on[@]}"; do
    losetup -d "$loop"
    unset 'ours[$loop]'
  done
  fusermount -u "$work/fuse"
  wait "$recorder_pid"
  recorder_pid=""
}

# replay LOG CHECK: CHECK MOUNTPOINT PREFIX for each replayed state, its
# images mounted where the run saw them, as the journal names its paths.
states=0
replay() {
  coproc REPLAY { exec "$python" "$here/write_recorder.py" replay "$1" "$work/states" "$max_states" "${bases[@]}"; }
  replay_pid=$REPLAY_PID
  local summary line prefix kind images n loop held=() state_loops=()
  read -r -u "${REPLAY[0]}" summary || fail "the replayer ended"
  echo "$summary"
  # Each state comes back on other devices than the run's, as loop,
  # device-mapper or USB disks may: undo knows a volume by its UUID.
  for n in "${!recorded_on[@]}"; do
    truncate -s 1M "$work/hold-$n.img"
    wait_for 10 hold_loop "${recorded_on[n]}" "$work/hold-$n.img" || fail "cannot hold ${recorded_on[n]}"
  done
  while read -r -u "${REPLAY[0]}" prefix kind line; do
    read -r -a images <<< "$line"
    for n in "${!images[@]}"; do
      loop=$(losetup -f --show "${images[n]}")
      ours[$loop]=1
      # A run's device that another program held and freed meanwhile is
      # held from now on, and the state goes on the next free one.
      while [[ " ${recorded_on[*]} " == *" $loop "* ]]; do
        held+=("$loop")
        loop=$(losetup -f --show "${images[n]}")
        ours[$loop]=1
      done
      state_loops+=("$loop")
      mount -t ext4 "$loop" "${points[n]}" || fail "state after $prefix writes does not mount"
      mounts+=("${points[n]}")
    done
    "$2" "${points[0]}" "$prefix $kind"
    for n in "${!images[@]}"; do
      umount "${points[n]}"
      unset 'mounts[-1]'
    done
    for loop in "${state_loops[@]}"; do
      losetup -d "$loop"
      unset 'ours[$loop]'
    done
    state_loops=()
    rm -f "${images[@]}"
    states=$((states + 1))
    echo >&"${REPLAY[1]}"
  done
  wait "$replay_pid" || fail "the replayer failed"
  replay_pid=""
  for loop in "${held[@]}"; do
    losetup -d "$loop"
    unset 'ours[$loop]'
  done
}

# hold_loop LOOP IMAGE: LOOP attached to IMAGE (and detached at the end of
# the replay), or to what another program attached to it meanwhile.
hold_loop() {
  if losetup "$1" "$2" 2>/dev/null; then held+=("$1") ours[$1]=1; else losetup "$1" > /dev/null 2>&1; fi
}

journal_in() { compgen -G "$1/state/Orvanta/runs/*.jsonl" >/dev/null; }
undo_in() { # MOUNTPOINT: undo of the last run whose journal the state holds
  XDG_STATE_HOME=$1/state "$cli" undo > "$work/undo.out" 2>&1 || true
}

mkdir -p "$work/states" "$work/m" "$work/src"
# The states in memory: undo flushes each file it puts back, and a flush
# through a loop device on a disk file waits for that disk.
mount -t tmpfs -o size=512m,mode=700 states "$work/states"
mounts+=("$work/states")
for ((i = 1; i <= files; i++)); do tagged "$work/src" "$i"; done
# Hidden entries count as well; an empty folder globs to nothing.
shopt -s dotglob nullglob
declare -A sum_of
while read -r sum name; do sum_of[$((10#${name:0:2}))]=$sum; done < <(cd "$work/src" && md5sum -- *)
old_re='^([0-9]+)\.mp3$' new_re='^Artist ([0-9]+) - Song ([0-9]+)\.mp3$'

# entries AT DIR OLD NEW: every entry of DIR bears the old or the new name of
# a source file and holds its bytes whole; the arrays named OLD and NEW get
# the numbers of the files found under each kind of name. One md5sum for
# the folder: the states are many.
entries() {
  local at=$1 dir=$2 sum path name n paths=("$2"/*)
  local -n old_in=$3 new_in=$4
  old_in=() new_in=()
  [ ${#paths[@]} -gt 0 ] || return 0
  while read -r sum path; do
    name=${path##*/}
    if [[ $name =~ $old_re ]]; then
      n=$((10#${BASH_REMATCH[1]})) old_in[n]=1
    elif [[ $name =~ $new_re ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ]; then
      n=${BASH_REMATCH[1]} new_in[n]=1
    else
      fail "state $at: a stray entry in $dir: $name"
    fi
    [ "$sum" = "${sum_of[$n]:-}" ] || fail "state $at: $name is not whole ($(stat -c %s "$path") bytes)"
  done < <(md5sum -- "${paths[@]}")
}
# all_old AT DIR WHAT: DIR holds every source file under its old name, whole,
# and nothing else.
all_old() {
  local old=() new=()
  entries "$1" "$2" old new
  [ ${#old[@]} -eq "$files" ] && [ ${#new[@]} -eq 0 ] ||
    fail "state $1: $3: $(ls -A "$2"): $(cat "$work/undo.out" 2>/dev/null)"
}
empty() { local names=("$1"/*); [ ${#names[@]} -eq 0 ]; }

# The copy: the sources outside the image, target and journal on it.
copy_setup() { mkdir -p "$1/out" "$1/state"; }
copy_run() {
  XDG_STATE_HOME=$work/m/state "$cli" --no-log -a copy -p "%A - %T" -t "$work/m/out" "$work/src" \
    > "$work/run.out" || fail "the copy run failed: $(cat "$work/run.out")"
  [ "$(ls "$work/m/out" | wc -l)" -eq "$files" ] || fail "the copy run did not copy every file"
}
midway=0
copy_check() {
  local m=$1 at=$2 old=() new=()
  entries "$at" "$m/out" old new
  [ ${#old[@]} -eq 0 ] || fail "state $at: a source's name in the target"
  if [ ${#new[@]} -gt 0 ] && [ ${#new[@]} -lt "$files" ]; then midway=$((midway + 1)); fi
  if ! journal_in "$m"; then
    empty "$m/out" || fail "state $at: copies without a journal: $(ls -A "$m/out")"
    return
  fi
  undo_in "$m"
  empty "$m/out" || fail "state $at: undo left $(ls -A "$m/out"): $(cat "$work/undo.out")"
  all_old "$at" "$work/src" "the source changed"
}

# The rename: the folder and the journal on the image.
rename_setup() {
  mkdir -p "$1/music" "$1/state"
  cp "$work/src"/* "$1/music/"
}
rename_run() {
  XDG_STATE_HOME=$work/m/state "$cli" --no-log -a rename -p "%A - %T" "$work/m/music" \
    > "$work/run.out" || fail "the rename run failed: $(cat "$work/run.out")"
  [ -e "$work/m/music/$(new_name 1)" ] || fail "the rename run did not rename"
}
# Each file exactly once, under its old or its new name, whole.
rename_check() {
  local m=$1 at=$2 i old=() new=()
  entries "$at" "$m/music" old new
  if [ ${#new[@]} -gt 0 ] && [ ${#new[@]} -lt "$files" ]; then midway=$((midway + 1)); fi
  for ((i = 1; i <= files; i++)); do
    [ -z "${old[i]:-}" ] || [ -z "${new[i]:-}" ] || fail "state $at: file $i under both names"
    [ -n "${old[i]:-}${new[i]:-}" ] || fail "state $at: file $i lost"
  done
  journal_in "$m" || { [ ${#new[@]} -eq 0 ] || fail "state $at: renamed without a journal"; return; }
  undo_in "$m"
  all_old "$at" "$m/music" "undo did not restore every old name"
}

# A settings save: the store is the whole old one or the whole new one.
save() { # MOUNTPOINT PATTERN
  HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_STATE_HOME=$1/state \
    "$cli" --save --no-log -p "$2" "$1/empty" > /dev/null 2>&1 || fail "--save failed"
}
save_setup() {
  mkdir -p "$1/home" "$1/config" "$1/state" "$1/empty"
  save "$1" "%A - %T"
  cp "$1/config/Orvanta/Config.reg" "$work/old.reg"
}
save_run() {
  save "$work/m" "%T (%A)"
  cp "$work/m/config/Orvanta/Config.reg" "$work/new.reg"
  ! cmp -s "$work/old.reg" "$work/new.reg" || fail "--save did not change the store"
}
save_check() {
  cmp -s "$1/config/Orvanta/Config.reg" "$work/old.reg" || cmp -s "$1/config/Orvanta/Config.reg" "$work/new.reg" ||
    fail "state $2: the store is neither the old nor the new one: $(cat "$1/config/Orvanta/Config.reg")"
  if cmp -s "$1/config/Orvanta/Config.reg" "$work/new.reg"; then midway=$((midway + 1)); fi
}

# The move: from a folder on one image into a folder on another, the
# journal with the target. Between the copy to the target and the removal of
# the source a file is under both names, and undo removes the copy; the
# source's removal may reach its disk before the move's done record reaches
# the journal's, and undo finds the moved file by its size and time.
move_target_setup() { mkdir -p "$1/out" "$1/state"; }
move_run() {
  XDG_STATE_HOME=$work/t/state "$cli" --no-log -a move -p "%A - %T" -t "$work/t/out" "$work/m/music" \
    > "$work/run.out" || fail "the move run failed: $(cat "$work/run.out")"
  [ -z "$(ls "$work/m/music")" ] && [ "$(ls "$work/t/out" | wc -l)" -eq "$files" ] ||
    fail "the move run did not move every file"
}
move_check() {
  local m=$1 t=$work/t at=$2 i old=() new=() left=() moved=()
  entries "$at" "$m/music" left new
  [ ${#new[@]} -eq 0 ] || fail "state $at: a new name in the source folder"
  entries "$at" "$t/out" old moved
  [ ${#old[@]} -eq 0 ] || fail "state $at: an old name in the target folder"
  if [ ${#moved[@]} -gt 0 ] && [ ${#moved[@]} -lt "$files" ]; then midway=$((midway + 1)); fi
  for ((i = 1; i <= files; i++)); do
    [ -n "${left[i]:-}${moved[i]:-}" ] || fail "state $at: file $i lost"
  done
  if ! journal_in "$t"; then
    empty "$t/out" || fail "state $at: moved without a journal: $(ls -A "$t/out")"
    return
  fi
  undo_in "$t"
  all_old "$at" "$m/music" "undo did not bring every file back"
  empty "$t/out" || fail "state $at: undo left $(ls -A "$t/out"): $(cat "$work/undo.out")"
}

start=$SECONDS
for run in copy rename save move; do
  bases=("$work/base.img") points=("$work/m")
  if [ "$run" = move ]; then
    make_base "$work/base.img" rename_setup
    make_base "$work/target.img" move_target_setup
    bases+=("$work/target.img") points+=("$work/t")
  else
    make_base "$work/base.img" "${run}_setup"
  fi
  record "$work/$run.log" "${run}_run"
  before=$states
  replay "$work/$run.log" "${run}_check"
  echo "$run: $((states - before)) states checked, $midway of them midway through the run"
  midway=0
done
echo "crash replay: $states states passed in $((SECONDS - start)) s"
