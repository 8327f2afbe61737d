#!/usr/bin/env bash
# Builds the Debian package from a clean folder, unpacks it into a fresh root
# that never saw the source tree, and runs the installed game there:
# `outbreak --version` and a headless match played by the automatic player.
# Usage: scripts/package-check.sh [work folder]   (default: a new temporary one)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$(mktemp -d /tmp/outbreak-package.XXXXXX)}"
"$root/scripts/setup.sh"
build="$work/build"
rm -rf "$build" "$work/root" "$work/data" "$work/home"
echo "== building into $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOUTBREAK_TESTS=OFF -DOUTBREAK_BENCH=OFF >/dev/null
cmake --build "$build"
echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/outbreak_*.deb)"
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Installed-Size\):/  \1:/p'
depends="$(dpkg-deb --field "$deb" Depends)"
for need in fonts-noto-cjk fonts-dejavu-core libsdl2 libfontconfig1; do
  case "$depends" in *"$need"*) ;; *) echo "the package does not depend on $need" >&2; exit 1 ;; esac
done
echo "== unpacking into $work/root"
dpkg-deb -x "$deb" "$work/root"
exe="$work/root/usr/bin/outbreak"
# Nothing of the source or build tree is reachable from the installed copy:
# run it from / with a clean environment.
run() { (cd / && env -i HOME="$work/home" PATH=/usr/bin:/bin "$exe" "$@"); }
echo "== outbreak --version"
run --version
echo "== headless autoplay match"
run --headless --autoplay --seed 3 --scene ZombieNormal1 --level 0 --data-dir "$work/data" \
  --report "$work/report.json"
grep -q '"state": "SUCCESS"' "$work/report.json" || { echo "the match was not won" >&2; cat "$work/report.json" >&2; exit 1; }
grep -q '"errors": 0' "$work/report.json" || { echo "the run logged errors" >&2; exit 1; }
echo "== the installed game played its match (report: $work/report.json)"
