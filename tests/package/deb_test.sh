#!/usr/bin/env bash
# deb_test.sh BUILD_DIR DEB_NAME PLAYER: builds the Debian package of the build with cpack, checks
# what it holds and declares, unpacks it into a scratch root (dpkg-deb -x) and plays a hole with
# the unpacked game, far from the build and source folders.
set -euo pipefail
build=$1 name=$2 player=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/out/$name"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $name"; }

# Dependencies from shlibdeps: the libraries the game links, not a hand-kept list.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4 libprotobuf32 libc6 fonts-dejavu-core; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"

root="$work/root"
dpkg-deb -x "$deb" "$root"
u="$root/usr"
for f in bin/golf libexec/golf/golf-game share/golf/settings.json share/golf/data/level.csv \
         share/applications/golf.desktop share/man/man6/golf.6.gz \
         share/metainfo/io.github.golfsolitaire.golf.metainfo.xml; do
    [ -e "$u/$f" ] || fail "$f is not in the package"
done
for size in 16 24 32 48 64 128 256 512; do
    icon="$u/share/icons/hicolor/${size}x${size}/apps/golf.png"
    [ -e "$icon" ] || fail "no ${size}x${size} icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon has another size"
done
grep -qx 'Exec=golf' "$u/share/applications/golf.desktop" || fail "desktop entry does not start golf"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$u/share/metainfo/io.github.golfsolitaire.golf.metainfo.xml" >&2 ||
        fail "AppStream metadata"
fi
# The manual page lists what golf --help lists.
man=$(gzip -dc "$u/share/man/man6/golf.6.gz")
for opt in $("$u/bin/golf" --help | grep -oE '^  (-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
    grep -qF -- "\\fB${opt//-/\\-}\\fR" <<<"$man" || fail "the manual page lacks $opt"
done
"$u/bin/golf" --version | grep -qx "golf $(dpkg-deb -f "$deb" Version)" || fail "--version"

# The unpacked game, run from elsewhere, plays a hole with its own resources.
cd "$work"
/usr/bin/python3 "$player" "$u/bin/golf" "$work/data" 2>"$work/err" || { tail -20 "$work/err" >&2; fail "the unpacked game did not play"; }
if grep -Eq "not found|placeholder|cannot" "$work/err"; then
    grep -E "not found|placeholder|cannot" "$work/err" >&2
    fail "the unpacked game misses resources"
fi
echo "$name unpacks and plays"
