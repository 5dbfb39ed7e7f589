#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, fixture, end-to-end
# and content validation) through CTest. Extra arguments go to ctest (for example -R Save).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# play.sh shares build/ and switches the tests and benchmarks off there: switch them on again, and
# let an empty test run fail rather than pass.
echo "test: configuring $BUILD_DIR/"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_WERROR=ON -DRS_LEAN_DEBUG_INFO=ON \
  -DRS_BUILD_TESTS=ON -DRS_BUILD_BENCH=ON ${CMAKE_EXTRA_ARGS:-} >/dev/null
echo "test: building the game, the tests and the benchmarks (a first build takes about ten minutes on four cores)"
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j"$(nproc)" "$@"
