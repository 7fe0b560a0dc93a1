#!/usr/bin/env bash
# Builds the test suites with the address and undefined-behaviour sanitizers, in a tree of
# their own (build-sanitize/, or $TRIBUNEX_SANITIZE_BUILD_DIR), and runs them: a memory
# error, a leak of ours or undefined behaviour fails the run. Benchmarks are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${TRIBUNEX_SANITIZE_BUILD_DIR:-build-sanitize}"
# -O1: the usual level for these sanitizers, quicker to build than -O2.
# -fno-sanitize-recover: undefined behaviour ends the process instead of printing and going on.
# -Wno-maybe-uninitialized: GCC reports uninitialised values that only its instrumented code
# seems to have (the regular tree keeps that warning, and fatal with CI=true).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined -Wno-maybe-uninitialized" \
  -DTRIBUNEX_SANITIZE=ON -DTRIBUNEX_BUILD_BENCH=OFF
cmake --build "$dir"
# The suites set their own sanitizer options (tests/CMakeLists.txt).
ctest --test-dir "$dir" --output-on-failure --timeout 300
