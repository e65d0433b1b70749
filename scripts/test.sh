#!/usr/bin/env bash
# Installs what is missing, builds everything with all cores and runs every test.
# ZEQ_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
BUILD=build
OPTS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${ZEQ_SANITIZE:-0}" = "1" ]; then
  BUILD=build-asan
  OPTS=(-DCMAKE_BUILD_TYPE=Debug -DZEQ_SANITIZE=ON)
fi
cmake -S . -B "$BUILD" -G Ninja "${OPTS[@]}"
cmake --build "$BUILD" --parallel "$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" "$@"
