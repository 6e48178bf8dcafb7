#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the debug build with address and
# undefined-behaviour sanitizers, every test, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
if [ -x scripts/fuzz.sh ] || [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh "${GOLF_FUZZ_SECONDS:-60}"
fi
