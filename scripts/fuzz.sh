#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target for SECONDS (default 60),
# each on a temporary copy of its seed corpus tests/*/corpus/<target>/. Exits non-zero when a
# target finds a crash, a sanitizer report, a leak or a timeout; the inputs that did it are kept
# in build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [SECONDS]  (a whole number of seconds per target, default 60)" >&2
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${GOLF_FUZZ_JOBS:-6}"

bin="$root/build/fuzz/fuzzers"
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$bin"/*)
if [ "${#targets[@]}" -eq 0 ]; then
    echo "no fuzz targets were built in $bin" >&2
    exit 1
fi

failed=()
for target in "${targets[@]}"; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="$work/corpus/$name"
    mkdir -p "$corpus"
    seeds=0
    for dir in "$root"/tests/*/corpus/"$name"; do
        cp -R "$dir"/. "$corpus"/
        seeds=1
    done
    [ "$seeds" -eq 1 ] || echo "note: $name has no seed corpus" >&2
    log="$work/$name.log"
    echo "== $name (${seconds}s)"
    if "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$corpus" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed 's/^/   /' || true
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
