#!/usr/bin/env bash
# `cmake --install --strip` into a throw-away prefix gives the files a
# desktop needs, stripped, and they pass the desktop's own validators.
# Usage: install_tree.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/installed_files.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# --strip, as the README says to install.
cmake --install "$2" --strip --prefix "$prefix" >/dev/null
check_tree "$prefix" "$1" "$2"
# What uninstalling removes: the manifest names every installed file.
diff -u <(cd "$prefix" && find . -type f | sed "s|^\.|$prefix|" | sort) <(sort "$2/install_manifest.txt") ||
  { echo "FAIL: the install manifest does not list the installed files" >&2; exit 1; }
echo PASS
