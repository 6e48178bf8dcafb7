#!/usr/bin/env bash
# The engine layer never includes the game: every quoted #include of a file under engine/ names
# a file of engine/ (from engine/ or from the including file's folder). Angle-bracket includes
# (system and third-party headers) are not looked at.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bad=0
while IFS= read -r file; do
    dir="$(dirname "$file")"
    while IFS= read -r inc; do
        if [[ "$inc" == *..* ]] || { [ ! -f "engine/$inc" ] && [ ! -f "$dir/$inc" ]; }; then
            echo "$file includes \"$inc\", which is not part of engine/" >&2
            bad=1
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(find engine -name '*.cpp' -o -name '*.h' | sort)
[ "$bad" -eq 0 ] || exit 1
echo "layers: engine/ includes only engine/"
