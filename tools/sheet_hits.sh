#!/usr/bin/env bash
# Contact sheets of the hit feedback in a real fight: muzzle flash and its
# light, tracer, blood and its splats, the hit marker, the red edge glow when
# the player is hurt. The built-in player fights a zombie level on fixed steps
# (the same frames on every run of the same build and content) and a picture
# is kept every EVERY frames; three sheets come of it:
#
#   hits_sequence.png  the frames FROM..TO, full view (a close fight)
#   hits_closeup.png   the same frames cut round the crosshair and the muzzle, doubled
#   hits_overview.png  the whole fight, one frame in 30
#
#   tools/sheet_hits.sh [OUT_DIR]          (default /work/coord/shots/hits20 or ./shots/hits)
#   SCENE=ZombieNormal2 LEVEL=5 SEED=4 FROM=1096 TO=1132 EVERY=2 tools/sheet_hits.sh out/
#
# After a change that moves the fight (maps, zombies, the automatic player),
# look at hits_overview.png and pick a new FROM..TO where a zombie is close.
# Needs Xvfb (unless DISPLAY is set) and ImageMagick's montage/convert.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${OUTBREAK_EXE:-$root/build/outbreak}"
out="${1:-$([ -d /work/coord/shots ] && echo /work/coord/shots/hits20 || echo "$root/shots/hits")}"
scene="${SCENE:-ZombieNormal2}"
level="${LEVEL:-5}"
seed="${SEED:-4}"
from="${FROM:-1096}"
to="${TO:-1132}"
every="${EVERY:-2}"
mkdir -p "$out"
work="$(mktemp -d)"
mkdir -p "$work/shots"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 140 199
export SDL_AUDIODRIVER=dummy
"$exe" --data-dir "$work/data" --scene "$scene" --level "$level" --autoplay --seed "$seed" \
  --fixed-dt 0.016666 --frames "$((to + 1))" --width 1280 --height 720 \
  --shots "$work/shots" --shot-every "$every" -q >/dev/null

frames=()
for f in $(seq "$from" "$to"); do
  p="$(printf '%s/shots/frame_%06d.png' "$work" "$f")"
  [ -f "$p" ] && frames+=("$p")
done
[ "${#frames[@]}" -gt 0 ] || { echo "sheet_hits: no frames between $from and $to" >&2; exit 1; }
montage "${frames[@]}" -tile 4x -geometry 480x270+2+2 -background '#202020' "$out/hits_sequence.png"
crops=()
for p in "${frames[@]}"; do
  c="$work/crop_$(basename "$p")"
  convert "$p" -crop 640x400+320+120 +repage -resize 50% "$c"
  crops+=("$c")
done
montage "${crops[@]}" -tile 6x -geometry +2+2 -background '#202020' "$out/hits_closeup.png"
montage $(ls "$work"/shots/frame_*.png | awk 'NR % int(30 / '"$every"' + 0.5) == 0') -tile 10x \
  -geometry 192x108+1+1 -background '#202020' "$out/hits_overview.png"
echo "sheet_hits: $out/hits_sequence.png, hits_closeup.png, hits_overview.png (${#frames[@]} frames)"
