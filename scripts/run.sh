#!/usr/bin/env bash
# Sets up and builds the program alone (not the tests or the benchmark), then
# starts it with the given arguments.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVANTA_TARGET=Orvanta "$top/scripts/setup.sh" "$top/build" >&2
exec "$top/build/app/orvanta" "$@"
