#!/usr/bin/env bash
# The completions of orvanta-cli loaded into bash, zsh and fish, each asked
# to complete the same command lines in a folder of its own.
# Usage: completions.sh COMPLETIONS_DIR
set -euo pipefail
dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/albums/Sub Folder" "$work/zc"
touch "$work/run.log" "$work/song.mp3" "$work/notes.txt"
cp "$dir/_orvanta-cli" "$work/zc/"
cd "$work"
failed=0

# What bash offers for the words given, the last one being completed.
bash_complete() {
  bash --norc --noprofile -c '
    compopt() { :; }  # only a completion that bash itself runs may set options
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _orvanta_cli
    printf "%s\n" "${COMPREPLY[@]}"' "$dir/orvanta-cli.bash" orvanta-cli "$@"
}

fish_complete() {
  fish --no-config -c "source $dir/orvanta-cli.fish; complete -C'orvanta-cli $*'" | cut -f1
}

# zsh completes only inside its line editor: an interactive zsh on a
# pseudo-terminal gets the line and a Tab, and what it lists is read back.
zsh_complete() {
  timeout 20 zsh -f -c '
    zmodload zsh/zpty
    zpty -b z "zsh -f -i"
    zpty -w z "PS1=; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; LISTMAX=1000; print -r READY\$((6*7))"
    out=
    for i in {1..500}; do zpty -r -t z line && out+=$line; [[ $out == *READY42* ]] && break; sleep 0.01; done
    zpty -w -n z "orvanta-cli $2"$'\''\t'\''
    out=
    for i in {1..100}; do zpty -r -t z line && out+=$line; sleep 0.01; done
    print -r -- ${out//$'\''\e'\''\[[0-9;?]#[A-Za-z]/ }
    zpty -d z' zsh "$work/zc" "$*"
}

# check SHELL "LINE" "WORDS OFFERED" "WORDS NOT OFFERED"
check() {
  local shell=$1 line=$2 word offered
  read -r -a words <<<"$line"
  [[ -z $line || $line == *" " ]] && words+=("")
  case $shell in
    bash) offered=$(bash_complete "${words[@]}") ;;
    fish) offered=$(fish_complete "$line") ;;
    zsh) offered=$(zsh_complete "$line") ;;
  esac
  for word in $3; do
    grep -qF -- "$word" <<<"$offered" ||
      { echo "FAIL: $shell, \"orvanta-cli $line\": no $word in: $offered" >&2; failed=1; }
  done
  for word in ${4:-}; do
    ! grep -qF -- "$word" <<<"$offered" ||
      { echo "FAIL: $shell, \"orvanta-cli $line\": $word offered: $offered" >&2; failed=1; }
  done
}

for shell in bash zsh fish; do
  command -v "$shell" >/dev/null || { echo "SKIP: no $shell (scripts/setup.sh installs it)"; exit 77; }
  check "$shell" "-a " "copy move rename"
  check "$shell" "-s " "keep remove replace:"
  check "$shell" "--sp" "--spaces"
  check "$shell" "--dry" "--dry-run"
  check "$shell" "" "albums undo" "song.mp3 notes.txt"
  check "$shell" "-t " "albums" "song.mp3"
  check "$shell" "undo " "run.log" "song.mp3 notes.txt"
  check "$shell" "--files " "song.mp3" "notes.txt"
done
[ "$failed" = 0 ] && echo PASS
exit "$failed"
