#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (build-sanitize/, shared with
# scripts/sanitize.sh) and runs one of them, or every one in turn ("all"), for the given seconds
# each on its seeds (scripts/fuzz-seeds.sh) and the corpus kept from earlier runs. Ends with an
# error at the first crash, leak, hang or failed check.
#   scripts/fuzz.sh [target|all] [seconds]     e.g. scripts/fuzz.sh fuzz_archive 300
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target="${1:-fuzz_archive}"
seconds="${2:-120}"
build="${VOSK_FUZZ_BUILD_DIR:-$top/build-sanitize}"
if [ "$target" = all ]; then
  mapfile -t targets < <(grep -o '^vosk_fuzzer(fuzz_[a-z_]*' "$top/tests/fuzz/CMakeLists.txt" | cut -c13-)
else
  targets=("$target")
fi
"$top/scripts/configure-sanitize.sh" "$build"
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" fuzz_seeds pazpack
# Targets that reach the text drawer ask fontconfig, which keeps its configuration to the end.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/scripts/lsan-external.supp:print_suppressions=0}"
# The targets write their inputs to scratch files and some save through fsync: on a memory file
# system the runs are not bound by the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  mkdir -p "$corpus"
  "$top/scripts/fuzz-seeds.sh" "$t" "$corpus" "$build"
  echo "fuzz: $t for $seconds s"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$build/crash-$t-" "$corpus"
done
