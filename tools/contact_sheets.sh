#!/usr/bin/env bash
# Makes every contact sheet: runs each tools/sheet_*.sh with the output folder
# (each writes its PNGs there) under one private Xvfb, keeps going past a
# sheet that fails and says which did.
#   tools/contact_sheets.sh OUTDIR        (OUTBREAK_BUILD_DIR: the build, default build/)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: tools/contact_sheets.sh OUTDIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export OUTBREAK_BUILD_DIR="${OUTBREAK_BUILD_DIR:-$root/build}"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "contact_sheets: no DISPLAY and no Xvfb" >&2; exit 1; }
fi
source "$root/scripts/display.sh"
start_display 140 199

failed=()
ran=0
for sheet in "$root"/tools/sheet_*.sh; do
  [ -e "$sheet" ] || continue
  name="$(basename "$sheet" .sh)"
  echo "== $name"
  ran=$((ran + 1))
  if ! bash "$sheet" "$out"; then
    echo "!! $name failed" >&2
    failed+=("$name")
  fi
done
echo "contact sheets in $out: $ran made, ${#failed[@]} failed"
ls "$out"/*.png 2>/dev/null | sed 's/^/  /'
[ "${#failed[@]}" -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
