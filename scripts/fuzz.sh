#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (build-sanitize/, shared with
# scripts/sanitize.sh) and runs one of them, or every one ("all", one per core at a time), for the
# given seconds each on its seeds (scripts/fuzz-seeds.sh) and the corpus kept from earlier runs.
# Ends with an error when a target found a crash, leak, hang or failed check.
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
fuzz_one() {
  local t="$1" corpus="$build/corpus-$1"
  mkdir -p "$corpus"
  "$top/scripts/fuzz-seeds.sh" "$t" "$corpus" "$build" &&
    "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=60 \
      -print_final_stats=1 -artifact_prefix="$build/crash-$t-" "$corpus"
}
if [ ${#targets[@]} -eq 1 ]; then
  echo "fuzz: ${targets[0]} for $seconds s"
  fuzz_one "${targets[0]}"
  exit 0
fi
# Each target runs on one core: as many run side by side as there are cores, each for its full
# time. A target's output is shown when it ends, all of it when it failed.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
at_once=$(nproc)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  echo "fuzz: $t for $seconds s"
  (
    if fuzz_one "$t" >"$logs/$t.log" 2>&1; then
      echo "fuzz: $t found nothing ($(grep -h '^stat::number_of_executed_units' "$logs/$t.log"))"
    else
      echo "fuzz: $t FAILED:"
      cat "$logs/$t.log"
      touch "$logs/$t.failed"
    fi
  ) &
done
wait
if compgen -G "$logs/*.failed" >/dev/null; then exit 1; fi
