#!/usr/bin/env bash
# Writes seed inputs for fuzz_archive into a folder: one small archive of each keying, each
# prefixed with the byte that tells the fuzzer which reader keys to use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$1"
pazpack="${PAZPACK:-$top/build/tools/pazpack}"
[ -x "$pazpack" ] || { echo "fuzz-seeds: no pazpack at $pazpack (build first)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
printf 'hello archive' > "$work/in/a.txt"
head -c 9000 /dev/zero | tr '\0' 'q' > "$work/in/b.txt"
printf 'OggS' > "$work/in/c.ogg"
seed() {  # mode, pazpack flags...
  local mode=$1; shift
  "$pazpack" "$@" "$work/in" "$work/arc"
  { printf "\\x0$mode"; cat "$work/arc.paz"; } > "$out/seed-$mode-$RANDOM"
}
seed 0 --plain
seed 0 --plain --compress
seed 1 --kind voice
seed 1 --kind voice --compress
seed 2 --kind mov
seed 2 --kind mov --compress
