#!/usr/bin/env bash
# Configures the sanitizer build that scripts/sanitize.sh and scripts/fuzz.sh share: clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage hooks on every object, so
# the test suite and the fuzz targets link the same engine objects and it is compiled once.
#   scripts/configure-sanitize.sh <build folder>
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$1"
# A folder configured for another compiler cannot be switched over: it is started afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# Line tables give the reports their files and lines at a fraction of full debug information's cost.
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DVOSK_FUZZ=ON -DVOSK_BENCH=OFF -DCMAKE_C_FLAGS=-fno-omit-frame-pointer \
  -DCMAKE_CXX_FLAGS=-fno-omit-frame-pointer >/dev/null
