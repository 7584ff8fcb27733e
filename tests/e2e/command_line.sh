#!/usr/bin/env bash
# The real program under Xvfb started with file paths: each result comes in a
# message box answered with the keyboard, then the program ends by itself.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music
mkdir -p "$music"
tagged_file "$music/a.mp3" "Title" "Artist"
before=$(md5sum < "$music/a.mp3")

(cd "$music" && exec "$app" a.mp3 "$music/missing.mp3") & app_pid=$!
press_in "Warning" Return
press_in "Error" Return
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 1 ] || fail "exit status $status after a skipped file, not 1"

[ -f "$music/Artist - Title.mp3" ] || fail "not renamed: $(ls "$music")"
[ ! -e "$music/a.mp3" ] || fail "the old name is still there"
[ "$(md5sum < "$music/Artist - Title.mp3")" = "$before" ] || fail "the content changed"
settings=$XDG_CONFIG_HOME/Orvanta/Config.reg
[ -f "$settings" ] || fail "no settings written at the end"
for name in NewName SpacesNoChange SpacesRemove SpacesReplace SpacesEdit CopyMoveRename \
            SkipAsk LogCheckBox LogLabel FromDir ToDir; do
  grep -q "^\"$name\"=" "$settings" || fail "$name not saved"
done
# With nothing skipped the status is 0.
tagged_file "$music/b.mp3" "Other" "Artist"
(cd "$music" && exec "$app" b.mp3) & app_pid=$!
press_in "Warning" Return
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "exit status $status after a renamed file, not 0"
echo "command line end to end: passed"
