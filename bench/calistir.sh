#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of the program against the same
# Qt WebEngine without the program's code.
#
#   bash bench/calistir.sh [RUNS] [FIGURES]
#
# RUNS per figure (default 7); FIGURES a comma-separated choice of
# acilis,sunum,sekme,kaydet,ikinci (default all). BENCH_DERLEME sets the build folder
# (default build-bench). The engine runs offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
derleme=${BENCH_DERLEME:-$kok/build-bench}
cmake -S "$kok" -B "$derleme" -G Ninja -DCMAKE_BUILD_TYPE=Release -DREVIVOZODI_TESTS=OFF -DREVIVOZODI_BENCH=ON >/dev/null
cmake --build "$derleme" --target olcum_hepsi -j "${DERLEME_IS_SAYISI:-6}" >/dev/null
exec python3 "$kok/bench/olc.py" --derleme "$derleme" --tekrar "${1:-7}" --olcumler "${2:-acilis,sunum,sekme,kaydet,ikinci}"
