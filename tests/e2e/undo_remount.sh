#!/usr/bin/env bash
# Undo after the volumes came back under other device numbers: real runs on
# file system images attached to loop devices; then every image is
# unmounted and attached again under another number (its old one held by
# another image or mount meanwhile), mounted where it was, and undo takes
# the run back whole. A volume that undo cannot know again (a new UUID) is
# refused: its files stay as the run left them, nothing is lost.
# Usage: undo_remount.sh ORVANTA_CLI
set -euo pipefail
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root (loop devices and mounts)"
[ -e /dev/loop-control ] || skip "no loop devices"
grep -qw ext4 /proc/filesystems || skip "no ext4 in this kernel"
command -v mkfs.ext4 >/dev/null && command -v losetup >/dev/null && command -v tune2fs >/dev/null ||
  skip "no mkfs.ext4, tune2fs or losetup"

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/src"
declare -A loop_of image_of
holds=() hold_mounts=()
cleanup() {
  set +e
  for m in "${!loop_of[@]}"; do
    mountpoint -q "$m" && { umount "$m" 2>/dev/null || umount -l "$m"; }
    losetup -d "${loop_of[$m]}" 2>/dev/null
  done
  for h in "${holds[@]}"; do losetup -d "$h" 2>/dev/null; done
  for h in "${hold_mounts[@]}"; do umount "$h" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

files=8
old_name() { printf '%02d.mp3' "$1"; }
new_name() { echo "Artist $1 - Song $1.mp3"; }
for ((i = 1; i <= files; i++)); do tagged_file "$work/src/$(old_name "$i")" "Song $i" "Artist $i"; done
sums() { (cd "$1" && md5sum ./* | sort); }
source_sums=$(sums "$work/src")

# attach IMAGE MOUNTPOINT: on the first free loop device, mounted.
attach() {
  local loop
  loop=$(losetup -f --show "$1")
  mkdir -p "$2"
  loop_of[$2]=$loop image_of[$2]=$1
  mount "$loop" "$2"
}
detach() {
  umount "$1"
  losetup -d "${loop_of[$1]}"
  unset 'loop_of[$1]'
}

# new_volume TYPE MOUNTPOINT: a fresh image of that file system, attached.
new_volume() {
  local image=$work/$(basename "$2").img
  truncate -s "$([ "$1" = btrfs ] && echo 128M || echo 16M)" "$image"
  if [ "$1" = btrfs ]; then mkfs.btrfs -q "$image" >/dev/null; else mkfs.ext4 -q -F "$image"; fi
  attach "$image" "$2"
}

# hold_loop LOOP IMAGE: LOOP attached to IMAGE, or to what another program
# attached to it meanwhile.
hold_loop() {
  if losetup "$1" "$2" 2>/dev/null; then holds+=("$1"); else losetup "$1" > /dev/null 2>&1; fi
}

# again MOUNTPOINT...: each volume unmounted and attached again where it
# was, under another device number than it had.
again() {
  local m dev tries
  for m in "$@"; do
    dev=$(stat -c %d "$m")
    # Other programs attach and free loop devices too: a device they freed
    # meanwhile may come back; then once more, the first one held as well.
    for ((tries = 0; tries < 5; tries++)); do
      renumber "$m" "$dev"
      [ "$(stat -c %d "$m")" = "$dev" ] || break
    done
    [ "$(stat -c %d "$m")" != "$dev" ] || fail "$m came back under its old device number"
  done
  for h in "${holds[@]}"; do losetup -d "$h"; done
  for h in "${hold_mounts[@]}"; do umount "$h"; done
  holds=() hold_mounts=()
}
# renumber MOUNTPOINT DEVICE: detached, its loop device held by another image
# and, where its device number is an anonymous one (btrfs), that number held
# by tmpfs mounts (they take the lowest free one), then attached again.
renumber() {
  local m=$1 old=${loop_of[$1]} k hold
  detach "$m"
  truncate -s 1M "$work/hold-$(basename "$old").img"
  wait_for 10 hold_loop "$old" "$work/hold-$(basename "$old").img" || fail "cannot hold $old"
  if [ $((($2 >> 8) & 0xfff)) -eq 0 ]; then
    for ((k = 0; k < 50; k++)); do
      hold=$work/hold/${#hold_mounts[@]}
      mkdir -p "$hold"
      mount -t tmpfs hold "$hold"
      hold_mounts+=("$hold")
      [ "$(stat -c %d "$hold")" != "$2" ] || break
    done
  fi
  attach "${image_of[$m]}" "$m"
}

undo_all() { # EXPECTED_STATUS
  local status=0
  "$cli" undo > "$work/undo.out" 2>&1 || status=$?
  [ "$status" -eq "$1" ] || fail "undo ended with $status, not $1: $(cat "$work/undo.out")"
}

run_cli() { "$cli" --no-log -p "%A - %T" "$@" > "$work/run.out" 2>&1 || fail "the run failed: $(cat "$work/run.out")"; }

# A copy onto the volume, a rename on it, a move across two volumes.
check_runs() { # TYPE
  local a=$work/$1-a b=$work/$1-b
  new_volume "$1" "$a"
  new_volume "$1" "$b"
  mkdir -p "$a/out" "$a/music" "$b/out"

  run_cli -a copy -t "$a/out" "$work/src"
  [ "$(ls "$a/out" | wc -l)" -eq "$files" ] || fail "$1: the copy run did not copy"
  again "$a"
  undo_all 0
  [ -z "$(ls "$a/out")" ] || fail "$1: undo of the copy left $(ls "$a/out"): $(cat "$work/undo.out")"

  cp "$work/src"/* "$a/music/"
  run_cli -a rename "$a/music"
  [ -e "$a/music/$(new_name 1)" ] || fail "$1: the rename run did not rename"
  again "$a"
  undo_all 0
  [ "$(sums "$a/music")" = "$source_sums" ] || fail "$1: undo of the rename: $(ls "$a/music"): $(cat "$work/undo.out")"

  run_cli -a move -t "$b/out" "$a/music"
  [ -z "$(ls "$a/music")" ] || fail "$1: the move run left $(ls "$a/music")"
  again "$a" "$b"
  undo_all 0
  [ "$(sums "$a/music")" = "$source_sums" ] || fail "$1: undo of the move: $(ls "$a/music"): $(cat "$work/undo.out")"
  [ -z "$(ls "$b/out")" ] || fail "$1: undo of the move left $(ls "$b/out")"
  echo "$1: copy, rename and move across two volumes undone after both came back renumbered"
}

check_runs ext4
if grep -qw btrfs /proc/filesystems && command -v mkfs.btrfs >/dev/null; then
  check_runs btrfs
else
  echo "btrfs: not checked (no btrfs in this kernel or no mkfs.btrfs)"
fi

# Another file system's UUID on the volume: undo cannot prove the copies
# the run's own, under the old number or another one, and leaves them.
a=$work/ext4-a
run_cli -a copy -t "$a/out" "$work/src"
umount "$a"
e2fsck -fp "${loop_of[$a]}" > /dev/null && tune2fs -U random "${loop_of[$a]}" > /dev/null 2>&1 || fail "tune2fs -U failed"
mount "${loop_of[$a]}" "$a"
undo_all 1
[ "$(ls "$a/out" | wc -l)" -eq "$files" ] || fail "undo took copies from a volume it cannot know: $(cat "$work/undo.out")"
again "$a"
undo_all 1
[ "$(ls "$a/out" | wc -l)" -eq "$files" ] || fail "undo took copies from a volume it cannot know: $(cat "$work/undo.out")"
[ "$(sums "$a/out" | sed 's/ .*//' | sort)" = "$(echo "$source_sums" | sed 's/ .*//' | sort)" ] ||
  fail "the copies changed"
[ "$(sums "$work/src")" = "$source_sums" ] || fail "the sources changed"
echo "a new UUID: undo refused, every copy stays"
