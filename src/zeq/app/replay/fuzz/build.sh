#!/bin/sh
# Builds the lesson script fuzz target with clang++-14 (libFuzzer, AddressSanitizer, UBSan).
# Usage: src/zeq/app/replay/fuzz/build.sh [OUT_DIR]; then OUT_DIR/lesson-script-fuzz corpus/
set -eu
here=$(cd "$(dirname "$0")" && pwd)
replay="$here/.."
out=${1:-"$here/../../../../../build-fuzz"}
if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 not found: fuzz target not built" >&2
    exit 0
fi
mkdir -p "$out"
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
    -I"$replay" $(pkg-config --cflags Qt6Core Qt6Concurrent) \
    "$here/LessonScriptFuzz.cpp" "$replay/LessonScript.cpp" "$replay/LessonPlayback.cpp" \
    $(pkg-config --libs Qt6Core Qt6Concurrent) -o "$out/lesson-script-fuzz"
mkdir -p "$out/lesson-corpus"
printf '\000\000<l><info>8|6|1</info><obj t1="0" t2="10" act="line"><po>1|1</po><po>2,5|3</po></obj>\n<obj t1="5" act="add"><id>x</id></obj></l>' \
    > "$out/lesson-corpus/seed1"
echo "built $out/lesson-script-fuzz"
