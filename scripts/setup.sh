#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when
# they are missing. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsdl2-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libglm-dev
  libfreetype-dev libharfbuzz-dev librsvg2-dev libpng-dev libfontconfig-dev fontconfig
  libgl-dev libgl1-mesa-dri libegl-mesa0
  fonts-noto-cjk fonts-dejavu-core
  xvfb xauth imagemagick
  dpkg-dev file clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
