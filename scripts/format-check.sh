#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format without changing any.
# Lists the files that differ and exits 1 when there are any. Fast: one
# clang-format pass over the tracked files, in parallel.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "format-check: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
[ ${#files[@]} -eq 0 ] && exit 0
# --dry-run -Werror: one "code should be clang-formatted" warning per
# difference; print each differing file once.
bad="$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 32 -P "$(nproc)" clang-format --dry-run -Werror --style=file 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)"
if [ -n "$bad" ]; then
  echo "format-check: these files differ from .clang-format (scripts/format.sh fixes them):"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
echo "format-check: $(printf '%s\n' "${files[@]}" | wc -l) files follow .clang-format"
