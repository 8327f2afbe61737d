#!/usr/bin/env bash
# The held weapon's view motion on the warehouse map, as one contact sheet: the pistol rolling
# while strafing, in the hall's shade and out in the daylight, and the ladder up the first
# container with the climb. Usage: tools/sheet_viewmotion.sh [OUT_DIR] (default shots/viewmotion).
# Needs a built tree (build/ or $OUTBREAK_BUILD_DIR) and ImageMagick; starts its own Xvfb when
# there is no DISPLAY.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
out="${1:-$root/shots/viewmotion}"
mkdir -p "$out"
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 140 199
(cd "$root" && OUTBREAK_VIEWMOTION_PICTURES="$out" "$build/test_game_pickups" \
  --gtest_filter='ViewMotionPictures.*' --gtest_also_run_disabled_tests | grep -E '^[0-9]{2}_|OK|FAILED')
montage -label '%t' "$out"/[01][0-9]_*.png -tile 4x3 -geometry 480x270+4+4 "$out/sheet_viewmotion.png"
echo "wrote $out/sheet_viewmotion.png"
