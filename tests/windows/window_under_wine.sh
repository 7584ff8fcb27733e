#!/usr/bin/env bash
# Orvanta.exe under Wine on the X display of the run (scripts/test-windows.sh
# starts Xvfb before the Wine prefix), from the folder `cmake --install` makes:
# every DLL it loads is in that folder or one of Windows' own; a batch Copy
# and a batch Rename run through the window, started and ended with the
# keyboard; command-line renaming with its message boxes; and the settings
# read back from the registry.
# Usage: window_under_wine.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
[ -n "${DISPLAY:-}" ] || { echo "no X display: run by scripts/test-windows.sh" >&2; exit 77; }
. "$(dirname "$0")/../e2e/lib.sh"
work=$(mktemp -d)
app_pid=
trap 'cleanup' EXIT
win() { winepath -w "$1" 2>/dev/null; }
key='HKCU\Software\Orvanta\Config'
# Wine reads the arguments of reg and of the program in the locale's
# encoding.
export LC_ALL=C.UTF-8

folder=$work/Orvanta
cmake --install "$build" --prefix "$folder" >/dev/null
app=$folder/Orvanta.exe
# Qt's own texts in German come from translations/ beside the program.
[ -f "$app" ] && [ -f "$folder/platforms/qwindows.dll" ] && [ -f "$folder/translations/qtbase_de.qm" ] ||
  fail "not installed: $(ls -R "$folder")"

# Windows' own DLLs, which every Windows has; anything else must be beside
# the program.
system_dll() {
  case "${1,,}" in
    advapi32.dll | authz.dll | comdlg32.dll | d3d9.dll | d3d11.dll | dwmapi.dll | dxgi.dll | \
      gdi32.dll | imm32.dll | kernel32.dll | mpr.dll | msvcrt.dll | netapi32.dll | ole32.dll | \
      oleaut32.dll | shcore.dll | shell32.dll | shlwapi.dll | user32.dll | userenv.dll | \
      uxtheme.dll | version.dll | winmm.dll | ws2_32.dll | wtsapi32.dll | api-ms-win-*) return 0 ;;
  esac
  return 1
}
while IFS= read -r -d '' binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    system_dll "$dll" || [ -n "$(find "$folder" -maxdepth 1 -iname "$dll")" ] ||
      fail "$(basename "$binary") needs $dll, which is not in the installed folder"
  done
done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)

# start_app TITLE ARGS...: the program under Wine, started in the music
# folder with ARGS, its output kept, bounded so that a hang ends the test,
# until its first window TITLE is up. Wine starts a program slowly on a busy
# machine, and now and then, when many start together in a fresh prefix,
# ends one at once: such a start is made once more. wait_app WHY: its end.
up_or_gone() { has_window "$1" || ! kill -0 "$app_pid" 2>/dev/null; }
start_app() {
  local title=$1 attempt
  shift
  for attempt in 1 2; do
    (cd "$music" && exec timeout 240 wine "$app" "$@" > "$work/stdout.txt" 2> "$work/stderr.txt") &
    app_pid=$!
    wait_for 120 up_or_gone "$title" ||
      fail "no window \"$title\" after 120 s: $(cat "$work/stderr.txt")"
    has_window "$title" && return 0
    wait "$app_pid" || true
    echo "the program ended at once under Wine (attempt $attempt): $(cat "$work/stderr.txt")" >&2
  done
  fail "no window \"$title\": the program ended at once twice"
}
wait_app() {
  wait_for 120 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "$1"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
}
store() { # NAME TYPE DATA
  timeout 60 wine reg add "$key" /v "$1" /t "$2" /d "$3" /f > /dev/null 2>&1 ||
    fail "cannot store $1"
}
stored() { # NAME: the value's data as reg query shows it
  timeout 60 wine reg query "$key" /v "$1" 2> /dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

music=$work/music out=$work/out log=$work/run.log
mkdir -p "$music" "$out"
tagged_file "$music/track01.mp3" "First Song" "The Band"
tagged_file "$music/track02.mp3" "Second: Song" "The Band"
head -c 3000 /dev/urandom > "$music/untagged.mp3"

timeout 60 wine reg delete "$key" /f > /dev/null 2>&1 || true
store NewName REG_SZ "%A - %T"
store CopyMoveRename REG_DWORD 0
store LogCheckBox REG_DWORD 1
store LogLabel REG_SZ "$(win "$log")"
store FromDir REG_SZ "$(win "$music")"
store ToDir REG_SZ "$(win "$out")"

# A batch Copy: Alt+S starts it, Alt+Q ends the program.
start_app "Orvanta v2.0.1"
press_in "Orvanta v2.0.1" alt+s
wait_for 120 grep -q "Log file end: " "$log" 2> /dev/null || fail "the copy run did not end"
press_in "Orvanta v2.0.1" alt+q
wait_app "Alt+Q did not end the program"
cmp "$music/track01.mp3" "$out/The Band - First Song.mp3" || fail "first copy: $(ls "$out")"
cmp "$music/track02.mp3" "$out/The Band - Second  Song.mp3" || fail "second copy: $(ls "$out")"
[ "$(ls "$out" | wc -l)" -eq 2 ] || fail "unexpected files in the target: $(ls "$out")"
[ "$(ls "$music" | wc -l)" -eq 3 ] || fail "the source folder changed: $(ls "$music")"
tr -d '\r' < "$log" > "$work/log.txt"
grep -qF "$(win "$music/track01.mp3") COPIED TO $(win "$out")\\The Band - First Song.mp3" \
  "$work/log.txt" || fail "no copy line with Windows paths: $(cat "$work/log.txt")"
grep -qF "$(win "$music/untagged.mp3") SKIPPED: " "$work/log.txt" || fail "no skip line"

# The settings the window saved, as the registry holds them.
[ "$(stored FromDir)" = "$(win "$music")" ] || fail "FromDir saved as '$(stored FromDir)'"
[ "$(stored ToDir)" = "$(win "$out")" ] || fail "ToDir saved as '$(stored ToDir)'"
[ "$(stored NewName)" = "%A - %T" ] || fail "NewName saved as '$(stored NewName)'"
[ "$(stored CopyMoveRename)" = "0x0" ] || fail "CopyMoveRename saved as '$(stored CopyMoveRename)'"

# A batch Rename in the source folder; a pattern outside the ANSI code page
# names the files as typed.
pattern="%T – Café 日本"
store CopyMoveRename REG_DWORD 2
store NewName REG_SZ "$pattern"
start_app "Orvanta v2.0.1"
press_in "Orvanta v2.0.1" alt+s
wait_for 120 test -f "$music/First Song – Café 日本.mp3" || fail "not renamed: $(ls "$music")"
press_in "Orvanta v2.0.1" alt+q
wait_app "Alt+Q did not end the program after the rename"
[ -f "$music/Second  Song – Café 日本.mp3" ] || fail "second not renamed: $(ls "$music")"
[ ! -e "$music/track01.mp3" ] || fail "the old name stayed"

# Command-line renaming: one result box per file, then the program ends by
# itself, with status 1 for the file that was missing. It renames by the
# pattern the last close stored (reg query shows it only in the console's
# code page, so the name on disk shows what came back).
tagged_file "$music/a.mp3" "Title" "Artist"
start_app Warning a.mp3 "$(win "$music/missing.mp3")"
press_in "Warning" Return
press_in "Error" Return
wait_app "the program did not end after command-line renaming"
[ "$status" = 1 ] || fail "exit status $status after a missing file, not 1"
[ -f "$music/Title – Café 日本.mp3" ] && [ ! -e "$music/a.mp3" ] || fail "not renamed: $(ls "$music")"
echo "Orvanta.exe under Wine: passed"
