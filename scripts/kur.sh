#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

paketler=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-translations-l10n qt6-l10n-tools
  libgl-dev libxkbcommon-dev
  libcurl4-openssl-dev nlohmann-json3-dev openssl ca-certificates
  xvfb xauth x11-utils imagemagick xdotool libxcb1-dev openbox
  fonts-dejavu-core
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64
  clang libclang-rt-14-dev
  python3
)

eksik=()
for p in "${paketler[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || eksik+=("$p")
done

if [ ${#eksik[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${eksik[@]}"
fi
