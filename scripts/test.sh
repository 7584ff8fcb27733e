#!/usr/bin/env bash
# Sets up and builds Orvanta, then runs the whole test suite.
# Usage: scripts/test.sh [--sanitize]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  build=$top/build-sanitize
  "$top/scripts/setup.sh" "$build" -DORVANTA_SANITIZE=ON
else
  build=$top/build
  "$top/scripts/setup.sh" "$build"
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
