#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target for SECONDS (default 60),
# each on a temporary copy of its seed corpus (fuzz/*/corpus/<target>/ and tests/*/corpus/<target>/),
# GOLF_FUZZ_JOBS targets at a time (default: the number of cores). Exits non-zero when a target
# finds a crash, a sanitizer report, a leak or a timeout; the inputs that did it are kept in
# build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [SECONDS]  (a whole number of seconds per target, default 60)" >&2
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${GOLF_FUZZ_JOBS:-$(nproc)}"

cmake --preset fuzz >/dev/null
# Only the fuzz targets and the libraries they link: not the game, the tools or the tests.
cmake --build --preset fuzz --target fuzz_targets -j "$jobs"

bin="$root/build/fuzz/fuzzers"
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=()
for target in "$bin"/*; do
    [ -x "$target" ] && targets+=("$target")
done
if [ "${#targets[@]}" -eq 0 ]; then
    echo "no fuzz targets were built in $bin" >&2
    exit 1
fi

# One target: its corpus copied, its log and its result (0 or 1) under $work.
run_target() {
    local target="$1" name
    name="$(basename "$target")"
    local corpus="$work/corpus/$name" seeds=0
    mkdir -p "$corpus"
    for dir in "$root"/fuzz/*/corpus/"$name" "$root"/tests/*/corpus/"$name"; do
        cp -R "$dir"/. "$corpus"/
        seeds=1
    done
    [ "$seeds" -eq 1 ] || echo "note: $name has no seed corpus" >&2
    # Each target runs in its own folder: files it writes stay there.
    mkdir -p "$work/run/$name"
    if (cd "$work/run/$name" && "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$corpus" >"$work/$name.log" 2>&1); then
        echo 0 >"$work/$name.rc"
    else
        echo 1 >"$work/$name.rc"
    fi
}

echo "== ${#targets[@]} fuzz targets, ${seconds}s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    log="$work/$name.log"
    if [ "$(cat "$work/$name.rc" 2>/dev/null)" = 0 ]; then
        runs="$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')"
        echo "   $name: ${runs:-?} runs"
    else
        echo "!! $name failed; its log ends:"
        tail -n 40 "$log"
        failed+=("$name")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $artifacts)" >&2
    exit 1
fi
echo "fuzzing found nothing"
