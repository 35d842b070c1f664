#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
bash "$kok/scripts/kur.sh"
# REVIVOZODI_WINE=ON: ctest runs the platform layer's Windows branch under Wine, and a
# machine without MinGW or wine stops here rather than skipping it.
cmake -S "$kok" -B "$kok/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DREVIVOZODI_TESTS=ON -DREVIVOZODI_WINE=ON
cmake --build "$kok/build-test"
# The Windows-only sources and resources must keep compiling, although Qt cannot be
# linked for Windows here.
bash "$kok/scripts/windows_denetle.sh" "$kok/build-test/windows"
# Every fuzz target, built with clang in its own folder, runs on its seeds: a fixed seed
# and number of inputs, so a test run never fails by chance; longer searches run apart.
FUZZ_DERLEME="$kok/build-fuzz-ci" FUZZ_TOHUM="${FUZZ_TOHUM:-1}" FUZZ_CALISMA="${FUZZ_CALISMA:-50000}" \
  bash "$kok/fuzz/calistir.sh" "${FUZZ_SANIYE:-60}"
# The update check's threads under both sanitizers: worker, bridge, overlapping checks,
# a window or program that ends while a check waits. No display: Mesa's GL threads are
# not instrumented and would drown the reports. AddressSanitizer also runs the tabs
# removed under their page's dialogs, in the real engine on the offscreen platform; that
# test brings its own sanitizer options.
for san in TSAN ASAN; do
  d="$kok/build-$(echo "$san" | tr 'A-Z' 'a-z')"
  hedefler=(tst_guncelleme_kurallar tst_guncelleme_ag guncelleme_yardimci tst_guncelleme_qt guncelleme_qt_yardimci)
  desen='tst_guncelleme_(kurallar|ag|qt)$'
  if [ "$san" = ASAN ]; then
    hedefler+=(pencere_diyalog)
    desen="$desen|^pencere_diyalog\$"
  fi
  cmake -S "$kok" -B "$d" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVIVOZODI_TESTS=ON -DREVIVOZODI_$san=ON >/dev/null
  cmake --build "$d" --target "${hedefler[@]}"
  (cd "$d" && env -u DISPLAY ctest --output-on-failure -R "$desen")
done
cd "$kok/build-test"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "${TEST_IS_SAYISI:-6}" "$@"
