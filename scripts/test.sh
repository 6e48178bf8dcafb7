#!/usr/bin/env bash
# Sets everything up and checks what the project promises, stage by stage; every stage runs
# (a later stage needs no earlier one to pass, but tidy reuses the debug configure) and the
# script fails at the end when any stage failed:
#   format   every C++ source as clang-format writes it; the layers keep their include rules
#            (scripts/check-layers.sh, and its self-test on planted wrong includes)
#   debug    the debug build (address and undefined-behaviour sanitizers) and every test
#   tidy     clang-tidy's bugprone and performance checks over every source, no finding (it reads
#            the debug build's compile database, and runs beside the release stage when both run)
#   release  the optimised build with the benchmarks (built, not run)
#   tsan     the thread-sanitizer build of the tests labelled tsan (and what they need), and those tests
#   fuzz     the fuzz targets, each run for a bounded time (GOLF_FUZZ_SECONDS per target)
# GOLF_STAGES="debug tsan" runs only those stages. GOLF_PRUNE_BUILDS=1 (what CI sets) removes
# each build folder once the stages that use it are over, so that a run needs the space of one
# build at a time rather than of all of them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
stages="${GOLF_STAGES:-format debug tidy release tsan fuzz}"
started=$SECONDS
prune="${GOLF_PRUNE_BUILDS:-0}"
free_kib="$(df -Pk . | awk 'NR == 2 { print $4 }')"
echo "free disk space: $((free_kib / 1024 / 1024)) GiB"
if [ "$free_kib" -lt $((8 * 1024 * 1024)) ]; then
    echo "warning: less than 8 GiB free; a debug build needs about 3.5 GiB, builds may fail" >&2
fi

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

# A stage that runs beside the next ones: its output is kept and shown when it is joined.
declare -A beside_pid=() beside_log=()
stage_beside() {
    local name="$1"
    shift
    [[ " $stages " == *" $name "* ]] || return 0
    beside_log[$name]="$(mktemp)"
    echo "== $name (beside the next stage)"
    (
        t0=$SECONDS
        if ("$@"); then
            echo "== $name passed in $((SECONDS - t0)) s"
        else
            echo "== $name FAILED after $((SECONDS - t0)) s"
            exit 1
        fi
    ) >"${beside_log[$name]}" 2>&1 &
    beside_pid[$name]=$!
}
join_stage() {
    local name="$1"
    [ -n "${beside_pid[$name]:-}" ] || return 0
    local ok=1
    wait "${beside_pid[$name]}" || ok=0
    cat "${beside_log[$name]}"
    rm -f "${beside_log[$name]}"
    [ "$ok" = 1 ] || failed+=("$name")
}

# Each stage chains its steps with &&: inside the stage's test, set -e does not stop at a failure.
debug() {
    cmake --preset debug >/dev/null && cmake --build --preset debug -j "$jobs" && ctest --preset debug -j "$jobs"
}
tidy() {
    { [ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null; } && bash scripts/tidy.sh build/debug
}
release() {
    cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" &&
        ctest --preset release -L package
}
tsan() {
    cmake --preset tsan >/dev/null && cmake --build --preset tsan --target tsan_tests -j "$jobs" &&
        ctest --preset tsan -j "$jobs"
}
fuzz() {
    GOLF_FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${GOLF_FUZZ_SECONDS:-30}"
}

format() {
    bash scripts/check-format.sh && bash scripts/check-layers.sh && bash scripts/check-layers.sh --self-test
}

prune_build() {
    [ "$prune" = 1 ] && rm -rf "build/$1"
    return 0
}

stage format format
stage debug debug
# clang-tidy only reads the debug tree: it checks while the release build compiles, and the debug
# tree goes once it is done.
stage_beside tidy tidy
stage release release
join_stage tidy
prune_build debug
prune_build release
stage tsan tsan
prune_build tsan
stage fuzz fuzz
if [ "${#failed[@]}" -gt 0 ]; then
    echo "failed stages: ${failed[*]} (after $((SECONDS - started)) s)" >&2
    exit 1
fi
echo "all stages passed in $((SECONDS - started)) s"
