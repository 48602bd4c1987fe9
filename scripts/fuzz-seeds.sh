#!/usr/bin/env bash
# Writes the seed inputs of a fuzz target into a folder. The archive target gets one small
# archive of each keying written by pazpack (prefixed with the byte that tells the fuzzer which
# reader keys to use); the others get what the seed writer of the fuzz build makes for them.
#   scripts/fuzz-seeds.sh <target> <folder> [build folder with the fuzz targets]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target="$1"
out="$2"
build="${3:-$top/build-sanitize}"
if [ "$target" = fuzz_chardef ]; then
  # A small character definition file (an eye frame, a frame list and an 8-bit frame) after
  # its mode byte.
  printf '\x81\x00\x01\x03\x00\x00\x00\x00\x00' > "$out/seed-chardef"
  printf 'eye \x8a\x4a\x82\xab\x96\xda\x00\x02\x00\x02\x00\x20\x00\x01\x00\x01\x00' >> "$out/seed-chardef"
  head -c 16 /dev/zero | tr '\0' '\377' >> "$out/seed-chardef"
  printf 'hair @;a:3;b(1,2):2;~\x00\x00\x00\x00\x00\x20\x00\x00\x00\x00\x00' >> "$out/seed-chardef"
  printf 'hair a\x00\x01\x00\x01\x00\x08\x00\x00\x00\x00\x00\x10' >> "$out/seed-chardef"
  exit 0
fi
if [ "$target" != fuzz_archive ]; then
  exec "$build/tests/fuzz/fuzz_seeds" "$target" "$out"
fi
pazpack="$build/tools/pazpack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
printf 'hello archive' > "$work/in/a.txt"
head -c 9000 /dev/zero | tr '\0' 'q' > "$work/in/b.txt"
printf 'OggS' > "$work/in/c.ogg"
seed() {  # mode, pazpack flags...
  local mode=$1; shift
  "$pazpack" "$@" "$work/in" "$work/arc"
  { printf "\\x0$mode"; cat "$work/arc.paz"; } > "$out/seed-$mode${*// /}"
}
seed 0 --plain
seed 0 --plain --compress
seed 1 --kind voice
seed 1 --kind voice --compress
seed 2 --kind mov
seed 2 --kind mov --compress
