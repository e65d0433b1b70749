#!/usr/bin/env bash
# Builds the SWF reader fuzz target with clang++ (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# it on a corpus seeded from ../shared/swf-fixtures and ../shared/swf-samples.
#   src/platform/movie/fuzz/run.sh [SECONDS] [extra libFuzzer options...]
# Crashes land in build-fuzz/crashes/; reproduce one with build-fuzz/fuzz_swf build-fuzz/crashes/<file>.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../../../.." && pwd)"
OUT="${ZEQ_FUZZ_DIR:-$ROOT/build-fuzz}"
SECONDS_TO_RUN="${1:-300}"
shift || true
CXX_BIN="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$CXX_BIN" ]; then
  echo "run.sh: clang++ not found (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi
cmake -S "$HERE" -B "$OUT" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_BIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT"
mkdir -p "$OUT/corpus" "$OUT/crashes"
SHARED="$(cd "$ROOT/.." && pwd)/shared"
if [ -d "$SHARED" ]; then
  cp -n "$SHARED"/swf-fixtures/*.swf "$OUT/corpus/" 2>/dev/null || true
  for d in "$SHARED"/swf-samples/*/; do
    cp -n "$d/test.swf" "$OUT/corpus/$(basename "$d").swf" 2>/dev/null || true
  done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cd "$OUT"  # libFuzzer writes fuzz-N.log files for its jobs into the working directory
exec "$OUT/fuzz_swf" "$OUT/corpus" -artifact_prefix="$OUT/crashes/" -max_total_time="$SECONDS_TO_RUN" \
  -rss_limit_mb=2048 -max_len=200000 -timeout=25 -jobs="${ZEQ_FUZZ_JOBS:-1}" -workers="${ZEQ_FUZZ_JOBS:-1}" "$@"
