#!/usr/bin/env bash
# Sets up and builds Orvanta, then starts it with the given arguments.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh" "$top/build" >&2
exec "$top/build/app/Orvanta" "$@"
