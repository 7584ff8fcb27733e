#!/usr/bin/env bash
# The real program started with file names that look like Qt's own options:
# each is a file to rename, none is taken as an option.
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
make_home

music=$work/music
mkdir -p "$music"
tagged_file "$music/-style" "Title" "Artist"
before=$(md5sum < "$music/-style")

# "-style" would take "-reverse" as its value, and nothing would be left.
(cd "$music" && exec "$app" -style -reverse) & app_pid=$!
press_in "Warning" Return
press_in "Error" Return
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
app_pid=

[ -f "$music/Artist - Title.mp3" ] || fail "-style not renamed: $(ls "$music")"
[ ! -e "$music/-style" ] || fail "the old name is still there"
[ "$(md5sum < "$music/Artist - Title.mp3")" = "$before" ] || fail "the content changed"
echo "toolkit options end to end: passed"
