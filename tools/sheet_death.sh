#!/usr/bin/env bash
# Contact sheet of zombie deaths, for a person to look at after any change to
# deaths, ragdolls or the renderer: on the first zombie map, four zombies
# standing in front of the player die by a body shot, a head shot, a grenade
# and (the exploding zombie) their own blast, pictured every 4 frames under
# Xvfb with software GL; one row a death. Also the partner panel of a team
# level with one partner dead.
#
#   tools/sheet_death.sh [OUT_DIR]      (default /tmp/outbreak-sheets/death)
#
# Needs a built tree (build/test_game_deaths, or OUTBREAK_BUILD_DIR), Xvfb
# unless DISPLAY is set, and ImageMagick's montage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
out="${1:-/tmp/outbreak-sheets/death}"
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 140 199

OUTBREAK_DEATH_PICTURES="$work" "$build/test_game_deaths" --gtest_filter='DeathPictures.*' >"$work/run.log" 2>&1 || {
  tail -20 "$work/run.log"
  exit 1
}

# Deaths at frames 8, 48, 88 and 128 (see tests/game/deaths/death_pictures_test.cpp);
# the exploder's row runs on to its blast, 1.5 s after its death.
row() {  # label first step death
  local label="$1" first="$2" step="$3" i f
  for i in $(seq 0 11); do
    f=$((first + i * step))
    printf -- '-label\n%s %+.2fs\n%s/death_%03d.png[760x428+260+150]\n' "$label" \
      "$(echo "($f - $4) / 60" | bc -l)" "$work" "$f"
  done
}
mapfile -t args < <(row "body shot" 4 4 8; row "head shot" 44 4 48; row "grenade" 84 4 88; row "exploder" 124 12 128)
montage "${args[@]}" -tile 12x -geometry 380x214+2+2 -pointsize 14 "$out/death_sheet.png"
cp "$work/partner_panel.png" "$out/partner_panel.png"
echo "death sheet: $out/death_sheet.png; partner panel: $out/partner_panel.png"
