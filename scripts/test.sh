#!/usr/bin/env bash
# Sets everything up and checks what the project promises, stage by stage; every stage runs
# (a later stage needs no earlier one to pass, but tidy reuses the debug configure) and the
# script fails at the end when any stage failed:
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

failed=()
stage() {
    local name="$1"
    shift
    [[ " $stages " == *" $name "* ]] || return 0
    local t0=$SECONDS
    echo "== $name"
    if ("$@"); then
        echo "== $name passed in $((SECONDS - t0)) s"
    else
        echo "== $name FAILED after $((SECONDS - t0)) s"
        failed+=("$name")
    fi
}

# Each stage chains its steps with &&: inside the stage's test, set -e does not stop at a failure.
debug() {
    cmake --preset debug >/dev/null && cmake --build --preset debug -j "$jobs" && ctest --preset debug -j "$jobs"
}
tidy() {
    { [ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null; } && bash scripts/tidy.sh build/debug
}
release() {
    cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs"
}
tsan() {
    cmake --preset tsan >/dev/null && cmake --build --preset tsan -j "$jobs" && ctest --preset tsan -j "$jobs"
}
fuzz() {
    GOLF_FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${GOLF_FUZZ_SECONDS:-30}"
}

format() {
    bash scripts/check-format.sh && bash scripts/check-layers.sh
}

stage format format
stage debug debug
stage tidy tidy
stage release release
stage tsan tsan
stage fuzz fuzz
if [ "${#failed[@]}" -gt 0 ]; then
    echo "failed stages: ${failed[*]} (after $((SECONDS - started)) s)" >&2
    exit 1
fi
echo "all stages passed in $((SECONDS - started)) s"
