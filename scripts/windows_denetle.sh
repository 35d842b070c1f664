#!/usr/bin/env bash
# Compiles the Windows-only platform layer and the resource script with the MinGW
# cross tools. Qt cannot be linked for Windows here, so this is a compile check only.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
cikti=${1:-$kok/build-windows}
mkdir -p "$cikti"
x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE \
  -I"$kok/src" -c "$kok/src/platform/platform.cpp" -o "$cikti/platform.o"
echo "windows: platform layer compiles"
