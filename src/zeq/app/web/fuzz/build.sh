#!/bin/sh
# Builds the page-command parser fuzz target with clang++-14 (libFuzzer, AddressSanitizer, UBSan) and seeds
# its corpus from the regression inputs. Usage: src/zeq/app/web/fuzz/build.sh [OUT_DIR]; then
# OUT_DIR/dynamic-func-fuzz OUT_DIR/dynamic-func-corpus -max_len=5000
set -eu
here=$(cd "$(dirname "$0")" && pwd)
web="$here/.."
out=${1:-"$here/../../../../../build-fuzz"}
if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 not found: fuzz target not built" >&2
    exit 0
fi
mkdir -p "$out/dynamic-func-corpus"
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
    $(pkg-config --cflags Qt6Core) "$here/DynamicFuncFuzz.cpp" "$web/DynamicFunc.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/dynamic-func-fuzz"
cp "$here/inputs/"* "$out/dynamic-func-corpus/"
echo "built $out/dynamic-func-fuzz"
