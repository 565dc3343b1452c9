#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and quiet when all is present.
set -euo pipefail

packages=(
  cmake g++ pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libx11-dev
  libtinyxml-dev rapidjson-dev zlib1g-dev libgif-dev
  libogg-dev libtheora-dev liblua5.4-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libgles2 fonts-dejavu-core fonts-urw-base35
  clang clang-tools libclang-rt-dev
  xvfb xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
