#!/usr/bin/env bash
# A contact sheet of every zombie map in a fight: the built-in player plays the
# first level of each of the nine maps under a virtual display (software GL),
# a picture every few seconds; one row of frames a map, one sheet a map and
# one of all of them.
#   tools/sheet_maps.sh [OUT_DIR]    (default: /tmp/outbreak-sheets/maps)
# OUTBREAK_BUILD_DIR picks the build (default: build/); FRAMES and EVERY the
# length of each fight and the frames between two pictures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_BUILD_DIR:-$root/build}"
out="${1:-/tmp/outbreak-sheets/maps}"
frames="${FRAMES:-1200}"
every="${EVERY:-200}"
maps=(ZombieNormal1 ZombieNormal2 ZombieNormal3 ZombieNormal4 ZombieNormal5 ZombieTeam1 ZombieTeam2 ZombieTeam3 ZombieTeam4)
command -v montage >/dev/null || { echo "needs ImageMagick (montage)" >&2; exit 1; }
[ -x "$build/outbreak" ] || { echo "no $build/outbreak; build first" >&2; exit 1; }

xvfb_pid=""
work="$(mktemp -d)"
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/display.sh"
start_display 140 199
mkdir -p "$out"

shoot() {
  local map="$1"
  mkdir -p "$work/$map/shots"
  "$build/outbreak" -q --data-dir "$work/$map/data" --scene "$map" --level 0 --autoplay --seed 5 \
    --fixed-dt 0.016666 --frames "$frames" --shots "$work/$map/shots" --shot-every "$every" >"$work/$map/log" 2>&1 ||
    echo "$map: the run ended with an error (see its log below)" >&2
}
# Three at a time: the machine is shared. (A bare `wait` would wait for Xvfb too.)
pids=()
for i in "${!maps[@]}"; do
  shoot "${maps[$i]}" &
  pids+=($!)
  if (((i + 1) % 3 == 0)); then
    wait "${pids[@]}"
    pids=()
  fi
done
[ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"

rows=()
for map in "${maps[@]}"; do
  shots=("$work/$map/shots"/*.png)
  if [ ! -e "${shots[0]}" ]; then
    echo "$map: no pictures" >&2
    cat "$work/$map/log" >&2
    exit 1
  fi
  montage "${shots[@]}" -tile "${#shots[@]}x1" -geometry 427x240+2+2 -background "#202020" \
    -title "$map" -fill white "$out/$map.png"
  rows+=("$out/$map.png")
done
montage "${rows[@]}" -tile 1x -geometry +0+4 -background "#202020" "$out/maps.png"
echo "$out/maps.png"
