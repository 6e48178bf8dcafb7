#!/usr/bin/env bash
# Checks that every C++ source of the repository is as clang-format (.clang-format) writes it.
# Lists the files that drift and exits non-zero; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find engine Classes app tools tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
if ! out="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"; then
    echo "not clang-formatted:" >&2
    grep -oE '^[^:]+:[0-9]+:[0-9]+: (error|warning)' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files as formatted"
