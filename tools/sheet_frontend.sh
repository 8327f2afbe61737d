#!/usr/bin/env bash
# Contact sheets of the front end as a player first meets it, at 16:9 and 4:3:
# the splash and loading screen over their key art, the daily reward and the
# reward notice, the hub, the level selection with its map cards (zombie,
# team and solo tabs), a first level, the results and the lucky spin.
#   tools/sheet_frontend.sh OUTDIR   -> frontend_16x9.png, frontend_4x3.png,
#                                       frontend_cards_16x9.png, frontend_cards_4x3.png
# Starts from a new saved game, so the map pictures are drawn as on a first run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: tools/sheet_frontend.sh OUTDIR}"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
game="$build/outbreak"
[ -x "$game" ] || { echo "sheet_frontend: no $game (build first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "sheet_frontend: needs ImageMagick's montage" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 140 199 1280x1024x24

# One run of the game into its own folder of frames.
shots() {
  local tag="$1" w="$2" h="$3"
  shift 3
  mkdir -p "$work/$tag"
  "$game" --data-dir "$work/data_$tag" --width "$w" --height "$h" --fixed-dt 0.016666 --seed 3 -q \
    --shots "$work/$tag" "$@" >"$work/$tag.log" 2>&1 || true
  ls "$work/$tag"/*.png >/dev/null 2>&1 || { echo "sheet_frontend: run $tag saved no frames" >&2; cat "$work/$tag.log" >&2; exit 1; }
}
sheet() {
  local dir="$1" file="$2" tile="$3" geo="$4"
  montage "$dir"/*.png -tile "$tile" -geometry "$geo" -background '#202020' "$out/$file"
  echo "  $out/$file"
}

for size in 16x9:1280:720 4x3:960:720; do
  IFS=: read -r tag w h <<<"$size"
  # The automatic player's menu loop: splash, rewards, hub, level, results, lucky spin.
  shots "loop_$tag" "$w" "$h" --autoplay --frames 2400 --shot-every 80
  sheet "$work/loop_$tag" "frontend_$tag.png" 6x "$((w / 4))x$((h / 4))+2+2"
  # The level selection's three tabs, each card drawn from its map.
  shots "cards_$tag" "$w" "$h" --press Button_Collect,Button_Close,Button_Map,Button_Team,Button_Solo \
    --frames 420 --shot-every 60
  sheet "$work/cards_$tag" "frontend_cards_$tag.png" 4x "$((w / 2))x$((h / 2))+2+2"
done
