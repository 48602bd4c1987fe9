#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a while.
#   scripts/fuzz.sh [target] [seconds]     e.g. scripts/fuzz.sh fuzz_archive 300
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target="${1:-fuzz_archive}"
seconds="${2:-120}"
build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOSK_FUZZ=ON -DVOSK_BENCH=OFF
cmake --build "$build" --target "$target"
corpus="$build/corpus-$target"
mkdir -p "$corpus"
"$top/scripts/fuzz-seeds.sh" "$corpus" "$target"
"$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 "$corpus"
