# Shared steps of the end-to-end tests: a private home, tagged files, and
# finding and answering the program's windows under Xvfb with xdotool.

fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh home and settings folder in a temporary folder removed at exit.
make_home() {
  work=$(mktemp -d)
  export HOME=$work/home XDG_CONFIG_HOME=$work/config
  # The windows are found by their English titles, whatever language the
  # person running the tests reads.
  unset LANGUAGE
  export LC_ALL=C.UTF-8
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  trap 'cleanup' EXIT
}

cleanup() {
  # The program stores its settings as it ends: it has to be gone before its
  # folders go.
  if [ -n "${app_pid:-}" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# tagged_file PATH TITLE ARTIST: some audio bytes and an ID3v1 block.
tagged_file() {
  { head -c 4096 /dev/urandom
    printf 'TAG%-30.30s%-30.30s%-30.30s%-4.4s%-30.30s\xff' "$2" "$3" "Album" "1999" ""
  } > "$1"
}

# The settings store as the program reads it.
write_settings() { # FROM_DIR TO_DIR ACTION LOG_PATH
  mkdir -p "$XDG_CONFIG_HOME/Orvanta"
  cat > "$XDG_CONFIG_HOME/Orvanta/Config.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]
"NewName"="%A - %T"
"SpacesNoChange"=dword:00000001
"SpacesRemove"=dword:00000000
"SpacesReplace"=dword:00000000
"SpacesEdit"="_"
"CopyMoveRename"=dword:0000000$3
"SkipAsk"=dword:00000000
"LogCheckBox"=dword:00000001
"LogLabel"="$4"
"FromDir"="$1"
"ToDir"="$2"
REG
}

# wait_for TIMEOUT_SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# start_window_manager: openbox up and managing the display before the
# program's windows come (wm_pid is its process). An openbox that ends or
# hangs before it takes the display is started once more, and its output
# shown if neither came up: on a loaded machine one did not start in 30 s.
wm_pid=
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_window_manager() {
  local try i
  for try in 1 2; do
    openbox --sm-disable >>"$work/openbox.log" 2>&1 & wm_pid=$!
    for ((i = 0; i < 400; i++)); do
      wm_running && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || echo "openbox (try $try) ended with $?" >>"$work/openbox.log"
  done
  cat "$work/openbox.log" >&2
  fail "openbox did not start"
}

# The id of the first visible window whose title is exactly $1.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }

# press_in TITLE KEYS...: gives the window the keyboard focus and types keys.
press_in() {
  local title=$1 wid; shift
  wait_for 60 has_window "$title" || fail "no window \"$title\"$(program_state)"
  wid=$(window_named "$title")
  xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers "$@"
}

app_running() { kill -0 "$app_pid" 2>/dev/null; }

# What a failure says of the program started last: whether it still runs,
# and what it wrote to the file named by app_stderr, where a test keeps one.
program_state() {
  [ -n "${app_pid:-}" ] || return 0
  if app_running; then echo " (the program is still running)"; else echo " (the program has ended)"; fi
  if [ -s "${app_stderr:-}" ]; then echo "its standard error:"; cat "$app_stderr"; fi
}
