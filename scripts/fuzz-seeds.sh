#!/usr/bin/env bash
# Writes seed inputs for a fuzz target into a folder.
#   fuzz-seeds.sh <folder> [target]
# fuzz_archive (the default): one small archive of each keying, each prefixed with the byte that
# tells the fuzzer which reader keys to use. fuzz_saved_game: small saved games.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$1"
target="${2:-fuzz_archive}"

# A saved game around a body: zero word, tag, comment, route 1, then the body as one zlib
# stream of a stored block (header 78 01, block, Adler-32), which needs no compressor here.
bytes() {  # values 0..255
  local v
  for v in "$@"; do printf "\\x$(printf %02x "$v")"; done
}
saved_game() {  # file, body
  local file=$1 body=$2 a=1 b=0 len byte
  len=${#body}
  while IFS= read -r byte; do
    a=$(( (a + byte) % 65521 )); b=$(( (b + a) % 65521 ))
  done < <(printf '%s' "$body" | od -An -v -tu1 -w1)
  {
    printf '\0\0\0\0vosk_en 1.00\0Quick save\0\1\0\0\0'
    bytes 120 1 1 $((len & 255)) $((len >> 8)) $((~len & 255)) $(((~len >> 8) & 255))
    printf '%s' "$body"
    bytes $((b >> 8)) $((b & 255)) $((a >> 8)) $((a & 255))
  } > "$file"
}

if [ "$target" = fuzz_saved_game ]; then
  vars=$'<begin variables>\nflag\tyes\n!script_Filename\ta.sc\n!script_ID\t2\n!chL_0\t3\tstate\n<end variables>\n'
  entry=$'LC\t0\nL0\t1\nL1\t\nL2\tMira\nL3\tOne.\nCS1\ta.sc\nCT5\t1\nCT6_0\tst.png\nZZ\n'
  lines=$'LC\t2\nL0\t2\nL1_0\tv\nL2_0\tN\nL3_0\tA\nL4_0\t10\nL1_1\t\nL2_1\t\nL3_1\tB\nL4_1\t40\nCP1\t2\nZZ\n'
  saved_game "$out/seed-vars" "$vars"
  saved_game "$out/seed-backlog" "$vars<<begin backlog>>"$'\n'"$entry$lines<<end backlog>>"$'\n'
  exit 0
fi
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
