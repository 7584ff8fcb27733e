#!/usr/bin/env bash
# `cmake --install` into a throw-away prefix gives the files a desktop needs,
# and they pass the desktop's own validators.
# Usage: install_tree.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/installed_files.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$2" --prefix "$prefix" >/dev/null
check_tree "$prefix" "$1" "$2"
echo PASS
