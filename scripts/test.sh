#!/usr/bin/env bash
# Installs what is needed, builds (RelWithDebInfo, -Wall -Wextra) into build-test/ and runs every
# test. The demo keeps build/ (Release), so neither rebuilds the other's program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="${VOSK_TEST_BUILD_DIR:-$top/build-test}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
