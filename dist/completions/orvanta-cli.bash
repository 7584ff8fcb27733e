# Completion of orvanta-cli's options, their values, folders, and undo's
# run logs, for bash.

_orvanta_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local i undo=0 files=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      undo) undo=1 ;;
      --files) files=1 ;;
      -*) files=0 ;;
    esac
  done
  COMPREPLY=()
  if ((undo)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '-n --dry-run --json --list -h --help' -- "$cur")
    else
      compopt -o filenames
      mapfile -t COMPREPLY < <(compgen -f -X '!*.log' -- "$cur"; compgen -d -- "$cur")
    fi
    return
  fi
  case $prev in
    -a | --action)
      mapfile -t COMPREPLY < <(compgen -W 'copy move rename' -- "$cur")
      return
      ;;
    -s | --spaces)
      mapfile -t COMPREPLY < <(compgen -W 'keep remove replace:' -- "$cur")
      [[ ${COMPREPLY[0]} == replace: ]] && compopt -o nospace
      return
      ;;
    -t | --to)
      compopt -o filenames
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    -l | --log | --files-from)
      compopt -o filenames
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    -p | --pattern)
      return
      ;;
    --tags)
      mapfile -t COMPREPLY < <(compgen -W '2,1 1,2 1' -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-h --help --version --files --files-from -0 --null
      -t --to -p --pattern --tags -a --action -s --spaces -l --log --no-log -r --recursive
      -n --dry-run --json --save -q --quiet -v --verbose' -- "$cur")
    return
  fi
  compopt -o filenames
  if ((files)); then
    mapfile -t COMPREPLY < <(compgen -f -X '!*.[mM][pP]3' -- "$cur"; compgen -d -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  ((COMP_CWORD == 1)) && [[ undo == "$cur"* ]] && COMPREPLY+=(undo)
}

complete -F _orvanta_cli orvanta-cli
