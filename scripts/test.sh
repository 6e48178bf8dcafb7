#!/usr/bin/env bash
# Sets everything up and checks what the project promises, stage by stage, stopping at the first
# stage that fails:
#   format   every C++ source as clang-format writes it; engine/ includes only engine/
#   debug    the debug build (address and undefined-behaviour sanitizers) and every test
#   tidy     clang-tidy's bugprone and performance checks, no finding
#   release  the optimised build with the benchmarks (built, not run)
#   tsan     the thread-sanitizer build and the tests labelled tsan
#   fuzz     each fuzz target for a bounded time (GOLF_FUZZ_SECONDS per target)
# GOLF_STAGES="debug tsan" runs only those stages.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
stages="${GOLF_STAGES:-format debug tidy release tsan fuzz}"
started=$SECONDS

stage() {
    local name="$1"
    shift
    [[ " $stages " == *" $name "* ]] || return 0
    local t0=$SECONDS
    echo "== $name"
    "$@"
    echo "== $name passed in $((SECONDS - t0)) s"
}

debug() {
    cmake --preset debug >/dev/null
    cmake --build --preset debug -j "$jobs"
    ctest --preset debug -j "$jobs"
}
tidy() {
    [ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
    bash scripts/tidy.sh build/debug
}
release() {
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
}
tsan() {
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$jobs"
    ctest --preset tsan -j "$jobs"
}
fuzz() {
    GOLF_FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${GOLF_FUZZ_SECONDS:-30}"
}

format() {
    bash scripts/check-format.sh
    bash scripts/check-layers.sh
}

stage format format
stage debug debug
stage tidy tidy
stage release release
stage tsan tsan
stage fuzz fuzz
echo "all stages passed in $((SECONDS - started)) s"
