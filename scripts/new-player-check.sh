#!/usr/bin/env bash
# Shows a new player's values on a fresh store and again after a restart (debug build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug -j "${GOLF_JOBS:-6}" --target profilecheck >/dev/null
exec ./build/debug/tools/profilecheck/profilecheck
