#!/usr/bin/env bash
# Sets everything up, builds the game and starts it. Extra arguments go to the
# game (for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target zandrok
exec ./build/zandrok "$@"
