#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan/UBSan) and runs each for a
# short, bounded time: at most RUNS inputs and at most SECONDS. The seed is
# fixed, so a run is a prefix of the same input sequence every time.
# Usage: scripts/fuzz-smoke.sh [SECONDS per target, default 15] [RUNS, default 20000]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
runs="${2:-20000}"
bash scripts/deps.sh
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
      -DVEDARIS_BUILD_FUZZ=ON -DVEDARIS_BUILD_TESTS=OFF >/dev/null
targets=$(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p' | grep -v '_autogen' | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 1; }
cmake --build build-fuzz -j"$(nproc)" --target $targets
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
failed=0
for t in $targets; do
  exe=$(find build-fuzz/fuzz -type f -name "$t" -perm -u+x | head -n 1)
  # A fresh corpus each time keeps the run repeatable.
  corpus="build-fuzz/corpus/$t"; rm -rf "$corpus"; mkdir -p "$corpus"
  # Movies start from the third-party SWF files, so mutations reach deep into the tags.
  case "$t" in fuzz_flash_parse|fuzz_flash_play)
    find tests/data/swf -name '*.swf' -exec cp {} "$corpus/" \; ;;
  esac
  # A target's own seeds, when it has them (fuzz/<area>/seeds).
  seeds=$(dirname "$(find fuzz -name "$t.cpp" | head -n 1)")/seeds
  [ -d "$seeds" ] && cp "$seeds"/* "$corpus/"
  echo "== $t ($seconds s)"
  if ! "$exe" -seed=1 -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" > "build-fuzz/$t.log" 2>&1; then
    echo "FAILED: $t"; tail -n 40 "build-fuzz/$t.log"; failed=1
  else
    grep -E '^(Done|#[0-9]+.*DONE)' "build-fuzz/$t.log" | tail -n 1 || true
  fi
done
exit $failed
