#!/usr/bin/env bash
# Installs what is needed, builds (RelWithDebInfo, -Wall -Wextra) into build-test/ and runs every
# test. The demo keeps build/ (Release), so neither rebuilds the other's program.
#   scripts/test.sh [ctest arguments...]     e.g. scripts/test.sh -L core
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="${VOSK_TEST_BUILD_DIR:-$top/build-test}"
# Line tables are all a failing test's backtrace needs; full debug information would take a
# third of the compile time.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
# The program runs spend much of their time waiting for the game's clock: two tests per core
# keep the cores busy. The desktop tests share one screen each with their window manager and go
# one at a time.
ctest --output-on-failure --parallel "$(( 2 * $(nproc) ))" -LE desktop "$@"
ctest --output-on-failure -L desktop "$@"
# ctest keeps a passing test's output to itself: the waiting page's figures go to the log here.
grep -hs '^\[ frame cost \]' Testing/Temporary/LastTest.log || true
