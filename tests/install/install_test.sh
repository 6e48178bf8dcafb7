#!/usr/bin/env bash
# install_test.sh CMAKE BUILD_DIR: installs the build into a scratch prefix and plays a hole with
# the installed game, far from the build and source folders.
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/golf libexec/golf/golf-game share/man/man6/golf.6.gz share/metainfo/io.github.golfsolitaire.golf.metainfo.xml \
         share/golf/settings.json share/golf/data/level.csv share/golf/Pic/Card/Card1/set01_card0001.png \
         share/applications/golf.desktop share/icons/hicolor/256x256/apps/golf.png; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share/golf/.artgen.stamp" ] || fail "the build's stamp is installed"
grep -qx 'Name=Golf Solitaire' "$prefix/share/applications/golf.desktop" || fail "desktop entry has no name"
grep -qx 'Exec=golf' "$prefix/share/applications/golf.desktop" || fail "desktop entry does not start golf"
grep -qx 'Icon=golf' "$prefix/share/applications/golf.desktop" || fail "desktop entry has no icon"
"$prefix/bin/golf" --version | grep -Eq '^golf [0-9]+\.[0-9]+\.[0-9]+' || fail "--version"

# The installed game, run from elsewhere, finds its tables, layouts and pictures.
cd "$prefix"
out=$(printf 'wait 2\nexpect-visible btn_heap_area\ntap btn_heap_area\nwait 0.6\nexpect-text card_num 22\n' |
    "$prefix/bin/golf" --headless --data-dir "$prefix/data" --seed 1 --level 104 --script - 2>"$prefix/err") ||
    { cat "$prefix/err" >&2; fail "the installed game did not play"; }
if grep -q '^error' <<<"$out"; then echo "$out" >&2; fail "a script line failed"; fi
if grep -Eq "not found|placeholder|cannot" "$prefix/err"; then
    grep -E "not found|placeholder|cannot" "$prefix/err" >&2
    fail "the installed game misses resources"
fi
echo "installed game plays from $prefix"
