#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer (leak
# detection on, the first report ends the program) in build-sanitize/ and runs every test. The
# fuzz targets are built there too (scripts/configure-sanitize.sh), ready for scripts/fuzz.sh.
#   scripts/sanitize.sh [ctest arguments...]     e.g. scripts/sanitize.sh -L core
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="${VOSK_SANITIZE_BUILD_DIR:-$top/build-sanitize}"
"$top/scripts/configure-sanitize.sh" "$build"
cmake --build "$build" --parallel "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan-external.supp:print_suppressions=0"
cd "$build"
# Two tests per core, as in scripts/test.sh: the program runs mostly wait for the game's clock.
ctest --output-on-failure --parallel "$(( 2 * $(nproc) ))" -LE desktop "$@"
# On a real X display SDL loads the X extension and D-Bus libraries itself and unloads them at
# exit, so what they keep can no longer be traced to a module; the same program is leak-checked
# headless by the e2e tests above. The desktop tests keep every other check.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -L desktop "$@"
