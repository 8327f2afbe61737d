#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/, clang with libFuzzer, ASan and UBSan)
# into build-fuzz/ and runs every target side by side for a while, seeded from
# content/ and from files the game's own code writes.
#
#   ./scripts/fuzz.sh                     every target for 5 seconds (what CI runs)
#   ./scripts/fuzz.sh --seconds 600       a long run
#   ./scripts/fuzz.sh --seconds 600 --keep-going store navcache
#                                         only these targets; carry on past crashes
#
# Each target keeps its corpus in build-fuzz/corpus/<target>/ (it grows from run
# to run), its log in build-fuzz/logs/<target>.log and what it found (crash-*,
# leak-*, timeout-*, oom-*) in build-fuzz/findings/<target>/. Rerun one finding
# with `build-fuzz/fuzz_<target> <file>`. Exits non-zero when any target found
# something or did not run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OUTBREAK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds=5
keep_going=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --keep-going) keep_going=1; shift ;;
    -h|--help) sed -n '2,15p' "$0" | cut -c3-; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do
    n="$(basename "$f" .cpp)"
    targets+=("${n%_fuzz}")
  done
fi

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DOUTBREAK_FUZZ=ON -DOUTBREAK_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
cmake --build "$build"

# Seeds: generated ones, and the content files each target reads.
seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz_make_seeds" "$seeds"
mkdir -p "$seeds/content" "$seeds/localization"
seed_from_content() {  # <target> <content folders...>
  local target="$1" f
  shift
  (cd "$root/content" && find "$@" -name '*.json' -print0) | while IFS= read -r -d '' f; do
    cp "$root/content/$f" "$seeds/$target/${f//\//_}"
  done
}
seed_from_content content scenes templates data anim
seed_from_content localization l10n

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# Scratch folders of the targets: in memory when possible (the store and
# navigation targets write and sync files on every input), removed at the end.
scratch=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/outbreak-fuzz.XXXXXX)"
else
  scratch="$(mktemp -d "$build/tmp.XXXXXX")"
fi
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
mkdir -p "$build/logs"

touch "$build/logs/.start"
pids=()
for t in "${targets[@]}"; do
  exe="$build/fuzz_$t"
  if [ ! -x "$exe" ]; then
    echo "fuzz.sh: no target $t" >&2
    exit 2
  fi
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 -malloc_limit_mb=1024 -print_final_stats=1
    -artifact_prefix="$build/findings/$t/")
  if [ "$keep_going" = 1 ]; then
    args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  seed_dir="$seeds/$t"
  [ -d "$seed_dir" ] || seed_dir=""
  "$exe" "${args[@]}" "$build/corpus/$t" $seed_dir >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  rc=0
  wait "${pids[$i]}" || rc=$?
  found="$(find "$build/findings/$t" -maxdepth 1 -type f -newer "$build/logs/.start" | wc -l)"
  stats="$(grep -E '^#[0-9]+.*(DONE|cov:)' "$build/logs/$t.log" | tail -1 || true)"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "FAIL $t (exit $rc, $found finding(s) in build-fuzz/findings/$t/): see build-fuzz/logs/$t.log"
    grep -E 'ERROR: |FUZZ_CHECK|SUMMARY: |Test unit written' "$build/logs/$t.log" | head -20 || true
  else
    echo "ok   $t  $stats"
  fi
done
exit $status
