#!/usr/bin/env bash
# Contact sheets of every weapon held in a fight, at 16:9 (1280x720) and 4:3
# (1024x768): idle, aiming (the Zoom button held; only the scoped rifles have
# an aim) and firing (Fire held), one row per weapon; the grenade shows drawn,
# pin out and wound up. Writes weapons_<size>.png (every weapon) and
# <weapon>_<size>.png (one row, larger). Runs the built game under a private
# Xvfb with software GL.
#
#   tools/sheet_weapons.sh [OUT_DIR] [WEAPON ...]
#
# OUT_DIR defaults to /tmp/outbreak-sheets/weapons (pictures stay out of the
# repository); the weapons default to every one a player
# can hold. Needs Xvfb, python3 and ImageMagick's montage. OUTBREAK_BUILD_DIR
# names the build folder (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
out="${1:-${TMPDIR:-/tmp}/outbreak-sheets/weapons}"
shift || true
weapons=("$@")
if [ ${#weapons[@]} -eq 0 ]; then
  weapons=(USP "Desert Eagle" MP5 P90 AK47 M4A1 SG553 M249 M870 Scar20 AWP M79 Knife "Frag Grenade")
fi
game="$build/outbreak"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
for tool in Xvfb python3 montage; do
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
  python3 - "$data/archive.db" "$weapon" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB) WITHOUT ROWID")
db.execute("INSERT INTO kv VALUES('TryWeaponString', 3, ?)", (sys.argv[2].encode(),))
db.commit()
PY
  "$game" --data-dir "$data" --scene ZombieNormal1 --level 0 --fixed-dt 0.016666 --seed 3 \
    --width "$w" --height "$h" -q --screenshot "$pic" "$@" >/dev/null
}

for size in 1280x720 1024x768; do
  w="${size%x*}" h="${size#*x}"
  tiles=()
  for weapon in "${weapons[@]}"; do
    tag="${weapon// /_}"
    if [ "$weapon" = "Frag Grenade" ]; then
      # Never lent: a grenade is in hand while its button is held (drawn, pin
      # pulled, wound up), over the weapon the player starts with.
      shot "" "$w" "$h" "$work/$tag-idle.png" --frames 140 --hold Grenade
      shot "" "$w" "$h" "$work/$tag-aim.png" --frames 160 --hold Grenade
      shot "" "$w" "$h" "$work/$tag-fire.png" --frames 200 --hold Grenade
    elif [ "$weapon" = "SG553" ]; then
      # A burst wants a fresh press once the rifle is up.
      shot "$weapon" "$w" "$h" "$work/$tag-idle.png" --frames 100
      shot "$weapon" "$w" "$h" "$work/$tag-aim.png" --frames 130 --hold Zoom
      shot "$weapon" "$w" "$h" "$work/$tag-fire.png" --frames 64 --press Fire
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
