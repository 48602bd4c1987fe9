#!/usr/bin/env bash
# Installs what is needed, builds the program (Release) and the demo game into build/demo/,
# and starts the game in its window. Arguments are passed on to the program (e.g. -dd).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="${VOSK_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
# "demo" builds the program and the demo-game builder, writes the game's archives (one per kind:
# scr, bg, st, sys, bgm, voice, se, mov) into $build/demo/ and copies the program beside them
# (the program plays the game in its own folder).
cmake --build "$build" --target demo --parallel "$(nproc)"
archives=("$build"/demo/*.paz)
echo "demo: ${#archives[@]} archives and the program in $build/demo/"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "demo: no display found (DISPLAY / WAYLAND_DISPLAY); the game needs one to show its window" >&2
fi
exec "$build/demo/vosk" "$@"
