#!/usr/bin/env bash
# The layers of the code, checked on its quoted #include lines (angle-bracket includes, system and
# third-party headers, are not looked at):
#   - engine/ never includes the game: every include of a file under engine/ names a file of
#     engine/ (from engine/ or from the including file's folder);
#   - inside Classes/, each rule below: no file of a folder reaches, directly or through the
#     headers it includes, the files its rule forbids.
# An include is found as the compiler finds it: the including file's folder, then Classes/, then
# the multiplayer SDK's folder, then engine/. Includes found nowhere (generated headers) are not
# followed.
#
#   check-layers.sh [ROOT]      checks the tree at ROOT (default: this repository)
#   check-layers.sh --self-test checks that each rule fails on a wrong include planted in a copy of
#                               this tree, and that the copy as it is passes (CI runs both)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Each rule: the folder it holds for | what its files may not reach (folders end in /) | the one
# file of those that they may | why.
rules=(
    "Classes/rules/|engine/scene/ engine/ui/ engine/render/ Classes/game/ Classes/ui/||the hole's rules model has no scene, widget or picture in it"
    "Classes/game/|Classes/ui/|Classes/ui/SceneFlow.h|the hole reaches the screens and boards only through ui/SceneFlow.h"
    "Classes/ui/|Classes/game/||the screens and boards reach the hole only through ui/SceneFlow.h"
    "Classes/common/|Classes/game/ Classes/ui/ Classes/pvp/ Classes/launch/ Classes/manager/ Classes/platform/||common/ (screen metrics, tables, widget and text helpers) is the bottom of the game: it uses only the engine"
    "Classes/|Classes/launch/||the launcher (launch/) sits above the whole game: only app/, the tests and the benchmarks include it"
    "Classes/manager/|Classes/platform/NetTime.h||progress saving (NetTime) uses the managers, so the managers never call it: their callers save"
)

check() {
    local root="$1"
    cd "$root"
    local bad=0 file inc dir target
    declare -A edges=()
    local -a files=()
    mapfile -t files < <(find engine Classes -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)

    # Every quoted include, resolved to a file of the tree.
    while IFS=$'\t' read -r file inc; do
        dir="$(dirname "$file")"
        if [[ "$file" == engine/* ]]; then
            if [[ "$inc" == *..* ]] || { [ ! -f "engine/$inc" ] && [ ! -f "$dir/$inc" ]; }; then
                echo "$file includes \"$inc\", which is not part of engine/" >&2
                bad=1
                continue
            fi
        fi
        target=""
        for base in "$dir" Classes Classes/pvp/PVPSdk engine; do
            if [ -f "$base/$inc" ]; then
                target="$base/$inc"
                [[ "$inc" == *..* ]] && target="$(realpath -m --relative-to=. "$target")"
                break
            fi
        done
        [ -n "$target" ] && edges[$file]+="$target "
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
                      s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
                      print FILENAME "\t" s }' "${files[@]}")

    local rule scope forbidden allowed why start reached
    for rule in "${rules[@]}"; do
        IFS='|' read -r scope forbidden allowed why <<<"$rule"
        for start in "${files[@]}"; do
            [[ "$start" == "$scope"* ]] || continue
            # Breadth first over what the file includes, remembering how each file was reached.
            declare -A from=(["$start"]="")
            local -a queue=("$start")
            local i=0 next
            while [ "$i" -lt "${#queue[@]}" ]; do
                reached="${queue[$i]}"
                i=$((i + 1))
                for next in ${edges[$reached]:-}; do
                    [ -n "${from[$next]+x}" ] && continue
                    from[$next]="$reached"
                    queue+=("$next")
                    [ "$next" = "$allowed" ] && continue
                    local prefix hit=""
                    for prefix in $forbidden; do
                        [[ "$start" == "$prefix"* ]] && continue  # a folder may use itself
                        if [[ "$next" == "$prefix"* ]]; then
                            hit=1
                            break
                        fi
                    done
                    [ -n "$hit" ] || continue
                    local chain="$next" at="$reached"
                    while [ -n "$at" ]; do
                        chain="$at -> $chain"
                        at="${from[$at]}"
                    done
                    echo "$start reaches $next ($chain): $why" >&2
                    bad=1
                done
            done
            unset from
        done
    done
    [ "$bad" -eq 0 ] || return 1
    echo "layers: engine/ includes only engine/; the folders of Classes/ keep their ${#rules[@]} rules"
}

# A copy of the tree with one wrong include planted per rule, all at once: the check must fail and
# name every planted file; the copy as it is must pass, with the rules model's folder absent and
# with it partial.
self_test() {
    local work
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' RETURN
    cp -R "$here/../engine" "$here/../Classes" "$work/"
    rm -rf "$work/Classes/rules"
    local -a plants=(
        "engine/base/Planted.cpp|game/GameLayer.h"
        "Classes/rules/Planted1.h|scene/Node.h"
        "Classes/rules/Planted2.h|common/CSBHelper.h"
        "Classes/rules/Planted3.cpp|game/GameCard.h"
        "Classes/game/Planted.cpp|ui/ShopLayer.h"
        "Classes/ui/Planted.cpp|game/CardSprite.h"
        "Classes/common/Planted.cpp|ui/TipBoard.h"
        "Classes/platform/Planted.cpp|launch/GameApp.h"
        "Classes/manager/Planted.cpp|platform/NetTime.h"
    )
    local failures=0 plant path inc out
    (check "$work" >/dev/null) || { echo "self-test: the tree without Classes/rules/ fails" >&2; failures=1; }
    mkdir -p "$work/Classes/rules"
    printf '#pragma once\n#include <vector>\n#include "common/TableColumns.h"\n' >"$work/Classes/rules/Partial.h"
    (check "$work" >/dev/null) || { echo "self-test: a partial Classes/rules/ fails" >&2; failures=1; }
    for plant in "${plants[@]}"; do
        IFS='|' read -r path inc <<<"$plant"
        printf '#include "%s"\n' "$inc" >"$work/$path"
    done
    if out="$( (check "$work") 2>&1)"; then
        echo "self-test: the planted includes pass the check" >&2
        failures=1
    fi
    for plant in "${plants[@]}"; do
        IFS='|' read -r path inc <<<"$plant"
        if ! grep -q "^$path " <<<"$out"; then
            echo "self-test: $path including \"$inc\" is not reported" >&2
            failures=1
        fi
    done
    if [ "$failures" -ne 0 ]; then
        echo "$out" >&2
        return 1
    fi
    echo "layers self-test: each of ${#plants[@]} planted wrong includes fails the check"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
else
    check "${1:-$here/..}"
fi
