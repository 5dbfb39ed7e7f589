#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game
# (for example: ./scripts/play.sh --scene Demo, or --headless --seconds 5).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
echo "play: configuring build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_LEAN_DEBUG_INFO=ON -DRS_BUILD_TESTS=OFF -DRS_BUILD_BENCH=OFF >/dev/null
echo "play: building the game (a first build takes a few minutes; later ones only what changed)"
cmake --build build --target roboshift -j"$(nproc)"
exec ./build/roboshift "$@"
