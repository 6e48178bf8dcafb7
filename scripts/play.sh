#!/usr/bin/env bash
# Sets everything up and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
# A player's build never stops on a compiler warning (the presets make them errors for developers).
cmake --preset release -DGOLF_WERROR=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target golf
exec ./build/release/golf "$@"
