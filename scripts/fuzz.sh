#!/usr/bin/env bash
# Builds one libFuzzer target in build-fuzz/ (clang, AddressSanitizer, UBSan: the ZEQ_FUZZ build) and runs it.
#   scripts/fuzz.sh swf|lesson [SECONDS] [libFuzzer options...]
# swf: the movie loader and renderer, seeded from ../shared/swf-fixtures and ../shared/swf-samples.
# lesson: the lesson script reader and playback, seeded with a small lesson.
# Crashes and slow inputs land in build-fuzz/fuzz/crashes-TARGET/; replay one with build-fuzz/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
TARGET="${1:?usage: scripts/fuzz.sh swf|lesson [SECONDS] [libFuzzer options...]}"
shift
SECONDS_TO_RUN="${1:-300}"
shift || true
case "$TARGET" in swf | lesson) ;; *) echo "fuzz.sh: unknown target $TARGET (swf or lesson)" >&2; exit 2 ;; esac
CXX_BIN="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$CXX_BIN" ]; then
  echo "fuzz.sh: clang++ not found (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi
OUT="${ZEQ_FUZZ_DIR:-$ROOT/build-fuzz}"
cmake -S . -B "$OUT" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_BIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEQ_FUZZ=ON \
  -DZEQ_BUILD_TESTS=OFF -DZEQ_BUILD_BENCH=OFF >/dev/null
cmake --build "$OUT" --parallel "${ZEQ_FUZZ_BUILD_JOBS:-4}" --target "fuzz_$TARGET"
WORK="$OUT/fuzz"
CORPUS="$WORK/corpus-$TARGET"
mkdir -p "$CORPUS" "$WORK/crashes-$TARGET"
SHARED="$(cd "$ROOT/.." && pwd)/shared"
if [ "$TARGET" = swf ] && [ -d "$SHARED" ]; then
  cp -n "$SHARED"/swf-fixtures/*.swf "$CORPUS/" 2>/dev/null || true
  for d in "$SHARED"/swf-samples/*/; do
    cp -n "$d/test.swf" "$CORPUS/$(basename "$d").swf" 2>/dev/null || true
  done
fi
if [ "$TARGET" = swf ]; then
  # The costly shapes found so far (filter stacks, one shape placed thousands of times through sprites).
  cp -n "$ROOT"/tests/platform/movie/fuzz-regressions/*.swf "$CORPUS/" 2>/dev/null || true
fi
if [ "$TARGET" = lesson ]; then
  # Two bytes of removal positions (none here), then a plain lesson script.
  printf '\000\000<l><info>8|6|1</info><obj t1="0" t2="10" act="line"><po>1|1</po><po>2,5|3</po></obj>\n<obj t1="5" act="add"><id>x</id></obj></l>' \
    >"$CORPUS/seed1"
  # A colour past every integer.
  printf '\000\000<l><info>8|6|1</info><obj t1="0" act="line" color="1e20"><po>1|1</po><po>2|3</po></obj></l>' \
    >"$CORPUS/seed2"
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/cmake/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cd "$WORK" # libFuzzer writes fuzz-N.log files for its jobs into the working directory
exec "$WORK/fuzz_$TARGET" "$CORPUS" -artifact_prefix="$WORK/crashes-$TARGET/" -max_total_time="$SECONDS_TO_RUN" \
  -rss_limit_mb=2048 -max_len=200000 -timeout=25 -jobs="${ZEQ_FUZZ_JOBS:-1}" -workers="${ZEQ_FUZZ_JOBS:-1}" "$@"
