#!/usr/bin/env bash
# Contact sheets of every weapon held in a fight, at 16:9 (1280x720) and 4:3
# (1024x768): idle, aiming (the Zoom button held) and firing (Fire held), one
# row per weapon. Runs the built game under a private Xvfb with software GL.
#
#   tools/sheet_weapons.sh [OUT_DIR] [WEAPON ...]
#
# OUT_DIR defaults to shots/weapons; the weapons default to every one a player
# can hold. Needs Xvfb, sqlite3 and ImageMagick's montage. OUTBREAK_BUILD_DIR
# names the build folder (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
out="${1:-$root/shots/weapons}"
shift || true
weapons=("$@")
if [ ${#weapons[@]} -eq 0 ]; then
  weapons=(USP "Desert Eagle" MP5 P90 AK47 M4A1 SG553 M249 M870 Scar20 AWP M79 Knife "Frag Grenade")
fi
game="$build/outbreak"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
for tool in Xvfb sqlite3 montage; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  fi
done
[ -n "$xvfb_pid" ] || { echo "no free display number" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# One frame of a fresh player lent this weapon for the match (the shop's trial).
shot() { # weapon width height picture [game options...]
  local weapon="$1" w="$2" h="$3" pic="$4"
  shift 4
  local data="$work/data"
  rm -rf "$data" && mkdir -p "$data"
  sqlite3 "$data/archive.db" \
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB) WITHOUT ROWID;
     INSERT INTO kv VALUES('TryWeaponString', 3, CAST('$weapon' AS BLOB));"
  "$game" --data-dir "$data" --scene ZombieNormal1 --level 0 --fixed-dt 0.016666 --seed 3 \
    --width "$w" --height "$h" -q --screenshot "$pic" "$@" >/dev/null
}

for size in 1280x720 1024x768; do
  w="${size%x*}" h="${size#*x}"
  tiles=()
  for weapon in "${weapons[@]}"; do
    tag="${weapon// /_}"
    if [ "$weapon" = "Frag Grenade" ]; then
      # A grenade is only in hand while its button is held.
      shot "$weapon" "$w" "$h" "$work/$tag-idle.png" --frames 100 --hold Grenade
      shot "$weapon" "$w" "$h" "$work/$tag-aim.png" --frames 130 --hold Grenade
      shot "$weapon" "$w" "$h" "$work/$tag-fire.png" --frames 160 --hold Grenade
    else
      shot "$weapon" "$w" "$h" "$work/$tag-idle.png" --frames 100
      shot "$weapon" "$w" "$h" "$work/$tag-aim.png" --frames 130 --hold Zoom
      shot "$weapon" "$w" "$h" "$work/$tag-fire.png" --frames 103 --hold Fire
    fi
    tiles+=("$work/$tag-idle.png" "$work/$tag-aim.png" "$work/$tag-fire.png")
    echo "$size $weapon"
  done
  montage "${tiles[@]}" -tile 3x -geometry "$((w / 3))x$((h / 3))+4+4" -background '#202020' \
    "$out/weapons_$size.png"
  for weapon in "${weapons[@]}"; do
    tag="${weapon// /_}"
    montage "$work/$tag-idle.png" "$work/$tag-aim.png" "$work/$tag-fire.png" -tile 3x \
      -geometry "$((w / 2))x$((h / 2))+2+2" -background '#202020' "$out/${tag}_$size.png"
  done
done
echo "sheets in $out"
