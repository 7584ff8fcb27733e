#!/usr/bin/env bash
# The man pages as man-db meets them: each renders without a warning,
# lexgrog finds its NAME line, it has the sections a user looks for, in
# order, and it names every option that its program's --help names.
# Usage: man_pages.sh SOURCE_DIR ORVANTA ORVANTA_CLI
set -euo pipefail
sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for program in "$2" "$3"; do
  name=$(basename "$program")
  page=$1/docs/$name.1
  [ -f "$page" ] || { fail "no page $page for $name"; continue; }
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$home/warnings")
  [ ! -s "$home/warnings" ] || fail "$name.1 renders with warnings: $(cat "$home/warnings")"
  lexgrog "$page" | grep -q "\"$name - " || fail "lexgrog finds no NAME line in $name.1: $(lexgrog "$page")"
  at=0
  for section in "${sections[@]}"; do
    line=$(grep -n "^\\.SH \"\\?$section\"\\?\$" "$page" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || { fail "$name.1 has no section $section"; continue; }
    [ "$line" -gt "$at" ] || fail "$name.1: $section out of order"
    at=$line
  done
  # What the program itself offers, with no settings of the builder's.
  help=$(HOME=$home XDG_CONFIG_HOME=$home QT_QPA_PLATFORM=offscreen "$program" --help)
  for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$shown" || fail "$name.1 does not name $option"
  done
done
[ "$failed" = 0 ] && echo PASS
exit "$failed"
