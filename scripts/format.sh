#!/usr/bin/env bash
# Formats the C++ sources of the tree in place with .clang-format.
# With file arguments, formats only those.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || "$root/scripts/setup.sh"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
fi
[ ${#files[@]} -eq 0 ] && exit 0
printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format -i --style=file
