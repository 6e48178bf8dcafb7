#!/usr/bin/env bash
# Sets everything up and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target golf
exec ./build/release/golf "$@"
