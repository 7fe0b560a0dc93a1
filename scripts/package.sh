#!/usr/bin/env bash
# Builds the Debian package of Tribunex: a release build of the program alone in
# build-release/, then `cpack -G DEB`. The package lands in dist/.
#   sudo apt install ./dist/tribunex_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if [ ! -f build-release/CMakeCache.txt ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRIBUNEX_BUILD_TESTS=OFF -DTRIBUNEX_BUILD_BENCH=OFF
fi
cmake --build build-release
(cd build-release && cpack -G DEB -B "$PWD/../dist")
rm -rf dist/_CPack_Packages
ls -l dist/*.deb
