#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it on the stand-in page in web/.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
bash "$kok/scripts/kur.sh"
cmake -S "$kok" -B "$kok/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVIVOZODI_TESTS=OFF
cmake --build "$kok/build" --target RevivozOdi
# Chromium's sandbox refuses to run as root; outside a root shell it stays on.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$kok/build/RevivozOdi" "$@"
fi
exec "$kok/build/RevivozOdi" "$@"
