#!/usr/bin/env bash
# Runs one test binary in a throw-away home: HOME, XDG folders, APPDATA and TMPDIR all
# point into a fresh temporary folder that is removed afterwards.
set -u
gecici=$(mktemp -d "${TMPDIR:-/tmp}/revivozodi-test.XXXXXX")
trap 'rm -rf "$gecici"' EXIT
mkdir -p "$gecici/home" "$gecici/config" "$gecici/data" "$gecici/cache" "$gecici/runtime" "$gecici/appdata" "$gecici/tmp"
chmod 700 "$gecici/runtime"
export HOME="$gecici/home"
export XDG_CONFIG_HOME="$gecici/config"
export XDG_DATA_HOME="$gecici/data"
export XDG_CACHE_HOME="$gecici/cache"
export XDG_RUNTIME_DIR="$gecici/runtime"
export APPDATA="$gecici/appdata"
export TMPDIR="$gecici/tmp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.webenginecontext.debug=false}"
"$@"
