#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run the engine.
# Idempotent: skips apt-get when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  zlib1g-dev libpng-dev
  libogg-dev libvorbis-dev
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  fonts-ipafont-gothic
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libfftw3-dev
  xvfb openbox xdotool wmctrl x11-utils x11-apps libx11-dev libxtst-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
