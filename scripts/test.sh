#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs every test. Tests that need a
# display get a private Xvfb server. Pass --sanitize for an ASan+UBSan build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
args=(-DOUTBREAK_WERROR=ON -DOUTBREAK_TESTS=ON -DOUTBREAK_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="${OUTBREAK_BUILD_DIR:-$root/build-sanitize}"
  args+=(-DOUTBREAK_SANITIZE=ON -DOUTBREAK_BENCH=OFF)
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
OUTBREAK_BUILD_DIR="$build" "$root/scripts/build.sh" "${args[@]}"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 90 130
jobs="$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
