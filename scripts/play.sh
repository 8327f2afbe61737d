#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game (see `outbreak --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DOUTBREAK_TESTS=OFF -DOUTBREAK_BENCH=OFF
exec "$build/outbreak" "$@"
