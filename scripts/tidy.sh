#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bugprone and performance checks) over every source file of
# the project in the compile database of BUILD_DIR (default build/debug, made by a configure),
# in parallel. Exits non-zero on any finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/debug}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "no compile database in $build (configure a preset first)" >&2
    exit 2
fi
jobs="${GOLF_TIDY_JOBS:-$(nproc)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The build turns clang's overloaded-virtual warning off (two-phase init overloads on purpose);
# the compile database may come from GCC, which has no such flag to carry over.
if run-clang-tidy -quiet -j "$jobs" -p "$build" -extra-arg=-Wno-overloaded-virtual \
    -extra-arg=-Wno-unknown-warning-option "^$root/(engine|Classes|app|tools|tests|bench|fuzz)/" \
    >"$log" 2>&1; then
    echo "clang-tidy: no findings"
else
    grep -E '(warning|error):' "$log" | sort -u >&2 || tail -n 40 "$log" >&2
    echo "clang-tidy found the above" >&2
    exit 1
fi
