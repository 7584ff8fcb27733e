#!/usr/bin/env bash
# Power cut at every point of a run: a real copy and a real rename run on an
# ext4 image whose block writes are recorded through FUSE; then prefixes of
# those writes are replayed onto the image as it was before, and each state
# is mounted on another loop device than the run's (the file system's
# journal recovers it) and checked: no file under its final name is empty or
# partial, none is lost or doubled, and undo from the journal in that state
# takes the run back.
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
mounts=() loops=() recorder_pid="" replay_pid=""
cleanup() {
  set +e
  [ -n "$replay_pid" ] && kill "$replay_pid" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "${mounts[i]}" && umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null
  done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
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
old_name() { printf '%02d.mp3' "$1"; }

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

# record BASE LOG COMMAND...: runs COMMAND with the image mounted at
# $work/m through the recorder.
record() {
  local base=$1 log=$2; shift 2
  cp "$base" "$work/backing.img"
  rm -f "$log"
  mkdir -p "$work/fuse"
  "$python" "$here/write_recorder.py" record "$work/backing.img" "$work/fuse" "$log" &
  recorder_pid=$!
  wait_for 10 test -e "$work/fuse/disk" || fail "the recorder did not start"
  local loop
  loop=$(losetup -f --show "$work/fuse/disk")
  loops+=("$loop")
  mount -t ext4 "$loop" "$work/m"
  mounts+=("$work/m")
  "$@"
  umount "$work/m"
  unset 'mounts[-1]'
  losetup -d "$loop"
  unset 'loops[-1]'
  recorded_on=$loop
  fusermount -u "$work/fuse"
  wait "$recorder_pid"
  recorder_pid=""
}

# replay BASE LOG CHECK: CHECK MOUNTPOINT PREFIX for each replayed state,
# mounted where the run saw it, as the journal names its paths.
states=0
replay() {
  coproc REPLAY { exec "$python" "$here/write_recorder.py" replay "$1" "$2" "$work/states" "$max_states"; }
  replay_pid=$REPLAY_PID
  local summary state prefix kind loop held=""
  read -r -u "${REPLAY[0]}" summary || fail "the replayer ended"
  echo "$summary"
  # Each state comes back on another device than the run's, as a loop,
  # device-mapper or USB disk may: undo knows the volume by its UUID.
  truncate -s 1M "$work/hold.img"
  wait_for 10 hold_loop "$recorded_on" "$work/hold.img" || fail "cannot hold $recorded_on"
  while read -r -u "${REPLAY[0]}" state prefix kind; do
    loop=$(losetup -f --show "$state")
    loops+=("$loop")
    [ "$loop" != "$recorded_on" ] || fail "state after $prefix writes is on the run's device"
    mount -t ext4 "$loop" "$work/m" || fail "state after $prefix writes does not mount"
    mounts+=("$work/m")
    "$3" "$work/m" "$prefix $kind"
    umount "$work/m"
    unset 'mounts[-1]'
    losetup -d "$loop"
    unset 'loops[-1]'
    rm -f "$state"
    states=$((states + 1))
    echo >&"${REPLAY[1]}"
  done
  wait "$replay_pid" || fail "the replayer failed"
  replay_pid=""
  [ -z "$held" ] || { losetup -d "$held"; unset 'loops[-1]'; }
}

# hold_loop LOOP IMAGE: LOOP attached to IMAGE (and detached at the end of
# the replay), or to what another program attached to it meanwhile.
hold_loop() {
  if losetup "$1" "$2" 2>/dev/null; then held=$1 loops+=("$1"); else losetup "$1" > /dev/null 2>&1; fi
}

journal_in() { compgen -G "$1/state/Orvanta/runs/*.jsonl" >/dev/null; }
undo_in() { # MOUNTPOINT: undo of the last run whose journal the state holds
  XDG_STATE_HOME=$1/state "$cli" undo > "$work/undo.out" 2>&1 || true
}

mkdir -p "$work/states" "$work/m" "$work/src"
for ((i = 1; i <= files; i++)); do tagged "$work/src" "$i"; done
source_sums=$(cd "$work/src" && md5sum ./* | sort)

# The copy: the sources outside the image, target and journal on it.
copy_setup() { mkdir -p "$1/out" "$1/state"; }
copy_run() {
  XDG_STATE_HOME=$work/m/state "$cli" --no-log -a copy -p "%A - %T" -t "$work/m/out" "$work/src" \
    > "$work/run.out" || fail "the copy run failed: $(cat "$work/run.out")"
  [ "$(ls "$work/m/out" | wc -l)" -eq "$files" ] || fail "the copy run did not copy every file"
}
midway=0
copy_check() {
  local m=$1 at=$2 name i shown
  shown=$(ls "$m/out" | wc -l)
  if [ "$shown" -gt 0 ] && [ "$shown" -lt "$files" ]; then midway=$((midway + 1)); fi
  for name in "$m/out"/*; do
    [ -e "$name" ] || continue
    i=$(basename "$name" | sed -n 's/^Artist \([0-9]*\) - Song \1\.mp3$/\1/p')
    [ -n "$i" ] || fail "state $at: a stray entry in the target: $(basename "$name")"
    cmp -s "$name" "$work/src/$(old_name "$i")" ||
      fail "state $at: $(basename "$name") is not whole ($(stat -c %s "$name") bytes)"
  done
  if ! journal_in "$m"; then
    [ -z "$(ls "$m/out")" ] || fail "state $at: copies without a journal: $(ls "$m/out")"
    return
  fi
  undo_in "$m"
  [ -z "$(ls "$m/out")" ] || fail "state $at: undo left $(ls "$m/out"): $(cat "$work/undo.out")"
  [ "$(cd "$work/src" && md5sum ./* | sort)" = "$source_sums" ] || fail "state $at: the source changed"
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
rename_each_once() {
  local m=$1 at=$2 i old new renamed
  renamed=$(ls "$m/music" | grep -vc '^[0-9]*\.mp3$' || true)
  if [ "$renamed" -gt 0 ] && [ "$renamed" -lt "$files" ]; then midway=$((midway + 1)); fi
  [ "$(ls "$m/music" | wc -l)" -eq "$files" ] || fail "state $at: $(ls "$m/music" | wc -l) entries: $(ls "$m/music")"
  for ((i = 1; i <= files; i++)); do
    old=$m/music/$(old_name "$i") new=$m/music/$(new_name "$i")
    if [ -e "$old" ] && [ -e "$new" ]; then fail "state $at: file $i under both names"; fi
    if [ -e "$old" ]; then cmp -s "$old" "$work/src/$(old_name "$i")" || fail "state $at: $old changed"
    elif [ -e "$new" ]; then cmp -s "$new" "$work/src/$(old_name "$i")" || fail "state $at: $new is not whole"
    else fail "state $at: file $i lost"; fi
  done
}
rename_check() {
  rename_each_once "$1" "$2"
  journal_in "$1" || { [ -z "$(ls "$1/music" | grep -v '^[0-9]*\.mp3$')" ] ||
    fail "state $2: renamed without a journal"; return; }
  undo_in "$1"
  [ "$(cd "$1/music" && md5sum ./* | sort)" = "$source_sums" ] ||
    fail "state $2: undo did not restore every old name: $(ls "$1/music"): $(cat "$work/undo.out")"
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

start=$SECONDS
for run in copy rename save; do
  make_base "$work/base.img" "${run}_setup"
  record "$work/base.img" "$work/$run.log" "${run}_run"
  before=$states
  replay "$work/base.img" "$work/$run.log" "${run}_check"
  echo "$run: $((states - before)) states checked, $midway of them midway through the run"
  midway=0
done
echo "crash replay: $states states passed in $((SECONDS - start)) s"
