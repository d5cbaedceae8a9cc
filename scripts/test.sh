#!/usr/bin/env bash
# The whole test suite: installs what is needed, builds, runs the tests, runs them again
# under AddressSanitizer + UndefinedBehaviorSanitizer, then gives every fuzz harness a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

bash scripts/install-deps.sh

# Every test runs in the Dutch time zone and with Qt's offscreen platform.
export TZ=Europe/Amsterdam
export QT_QPA_PLATFORM=offscreen

# Line tables only (-g1): a failure's stack still names file and line, and the builds take
# about a third less time than with full debug information.
echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 600)

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
# -O1, as the sanitizers advise: the same checks, a much shorter build.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_SANITIZE=ON -DKELVARO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-asan -j"$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   LSAN_OPTIONS=suppressions="$ROOT/scripts/lsan.supp" \
   ctest --output-on-failure -j"$JOBS" --timeout 900)

echo "== fuzz harnesses (${FUZZ_SECONDS}s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON \
  -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS"
shopt -s nullglob
for h in build-fuzz/fuzz/fuzz_*; do
  [ -f "$h" ] && [ -x "$h" ] || continue
  name=$(basename "$h")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ROOT/fuzz/seeds/$name"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "-- $name"
  "$h" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" \
    > "build-fuzz/$name.log" 2>&1 || { tail -50 "build-fuzz/$name.log"; echo "fuzz harness $name failed"; exit 1; }
done
echo "all tests, sanitizer tests and fuzz runs passed"
