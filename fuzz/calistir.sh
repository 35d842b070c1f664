#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while on its seeds.
#
#   bash fuzz/calistir.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 60); without TARGET every target runs, one after another.
# New inputs collect in build-fuzz/korpus/<target> (the committed seeds in fuzz/tohum stay
# as they are); a failing input lands in build-fuzz/bulgular/<target>/ and the script ends
# with a non-zero code. FUZZ_IS_SAYISI=N runs N workers per target (default 1).
# FUZZ_DERLEME sets the build folder (default build-fuzz). FUZZ_TOHUM=S and FUZZ_CALISMA=N
# fix the random seed and the number of inputs, so that the same run can be repeated.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
sure=${1:-60}
shift || true
derleme=${FUZZ_DERLEME:-$kok/build-fuzz}
is_sayisi=${FUZZ_IS_SAYISI:-1}

if [ ! -f "$derleme/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$kok" -B "$derleme" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREVIVOZODI_TESTS=OFF -DREVIVOZODI_FUZZ=ON >/dev/null
fi
cmake --build "$derleme" --target fuzz_hepsi -j "${DERLEME_IS_SAYISI:-6}"

if [ $# -gt 0 ]; then
  hedefler=("$@")
else
  mapfile -t hedefler < <(grep -v '^$' "$derleme/fuzz/hedefler.txt")
fi

# Qt's own caches are never freed; the search looks for leaks of the program's code
# per input, which libFuzzer does on its own, not at the end of the process.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

basarisiz=()
for h in "${hedefler[@]}"; do
  korpus="$derleme/korpus/$h"
  bulgu="$derleme/bulgular/$h"
  mkdir -p "$korpus" "$bulgu"
  # The version document may be as long as the reader reads; other inputs are short.
  uzunluk=4096
  [ "$h" = surum_belgesi ] && uzunluk=65536
  secenekler=(-max_total_time="$sure" -timeout=20 -rss_limit_mb=3072 -max_len="$uzunluk"
              -artifact_prefix="$bulgu/" -print_final_stats=1)
  [ "$is_sayisi" -gt 1 ] && secenekler+=(-fork="$is_sayisi")
  # A fixed seed and number of runs make a run repeatable (CI); otherwise time decides.
  [ -n "${FUZZ_TOHUM:-}" ] && secenekler+=(-seed="$FUZZ_TOHUM")
  [ -n "${FUZZ_CALISMA:-}" ] && secenekler+=(-runs="$FUZZ_CALISMA")
  echo "== $h: ${sure}s"
  if ! "$derleme/fuzz/fuzz_$h" "${secenekler[@]}" "$korpus" "$kok/fuzz/tohum/$h" >"$derleme/bulgular/$h.log" 2>&1; then
    basarisiz+=("$h")
    tail -n 40 "$derleme/bulgular/$h.log"
  else
    grep -E '^stat::number_of_executed_units|^Done' "$derleme/bulgular/$h.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#basarisiz[@]} -gt 0 ]; then
  echo "fuzz: failures in ${basarisiz[*]}; inputs in $derleme/bulgular/"
  exit 1
fi
echo "fuzz: ${#hedefler[@]} targets ran without a finding"
