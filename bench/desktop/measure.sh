#!/usr/bin/env bash
# Measures the desktop game in a real window under Xvfb:
#   - idle processor use in a hole (% of one core, over IDLE_SECONDS after the deal),
#   - processor time per frame during the deal (ms, all threads: the renderer's included),
#     at 1280x720 and 2560x1440,
#   - exec to first drawn pixels (ms, median of RUNS starts),
#   - resident memory in a hole (MiB),
#   - idle processor use in the first guided hole (course 1), whose tip keeps blinking.
# Usage: bench/desktop/measure.sh [GOLF_BINARY]   (default build/release/golf)
# Environment: RUNS (default 10), IDLE_SECONDS (default 10), GOLF_RENDERER (opengl|software).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
GOLF=${1:-build/release/golf}
RUNS=${RUNS:-10}
IDLE_SECONDS=${IDLE_SECONDS:-10}
[ -x "$GOLF" ] || { echo "no game binary at $GOLF (build the release preset first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# One X server for every run, large enough for the biggest window.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 2600x1500x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# A hole in a window of the given size; prints "frame-ms idle-% rss-MiB frames-in-deal".
hole_run() {
    local size=$1 course=${2:-4} data="$work/data-$1-${2:-4}" log="$work/frames-$1-${2:-4}"
    rm -rf "$data"
    GOLF_FRAME_LOG="$log" "$GOLF" --data-dir "$data" --seed 1 --course "$course" --window "$size" >/dev/null 2>&1 &
    local pid=$!
    sleep 4  # start, deal and settle
    local a b
    a=$(cpu_ticks "$pid")
    sleep "$IDLE_SECONDS"
    b=$(cpu_ticks "$pid")
    local rss
    rss=$(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # The deal: the first run of frames after the first one that follow each other at the frame
    # rate (a gap of more than 0.1 s ends it).
    local frame
    frame=$(awk 'NR == 1 {next}
                 NR == 2 {w0 = $1; c0 = $2; wl = $1; cl = $2; n = 0; next}
                 !done && $1 - wl < 0.1 {wl = $1; cl = $2; n++; next}
                 {done = 1}
                 END {if (n > 0) printf "%.2f %d", (cl - c0) * 1000 / n, n; else print "n/a 0"}' "$log")
    local idle
    idle=$(awk -v d=$((b - a)) -v t="$ticks" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.2f", d * 100 / t / s}')
    echo "${frame%% *} $idle $rss ${frame##* }"
}

echo "renderer: ${GOLF_RENDERER:-chosen by the game (software without a graphics processor)}; binary: $GOLF"
for size in 1280x720 2560x1440; do
    read -r frame idle rss n < <(hole_run "$size")
    echo "$size: deal frame ${frame} ms CPU (over $n frames), idle in a hole ${idle} % of a core, resident ${rss} MiB"
done

read -r _ idle rss _ < <(hole_run 1280x720 1)
echo "1280x720, guided hole of course 1: idle ${idle} % of a core (the tip blinks), resident ${rss} MiB"

# Exec to first drawn pixels: the wall clock before exec against the game's report of its first
# frame shown (the game is stopped once it has reported).
starts=()
for i in $(seq "$RUNS"); do
    data="$work/start-$i" err="$work/start-$i.err"
    t0=$(date +%s%N)
    GOLF_REPORT_FIRST_FRAME=1 "$GOLF" --data-dir "$data" --seed 1 >/dev/null 2>"$err" &
    pid=$!
    for _ in $(seq 500); do grep -q '^first-frame-ns' "$err" 2>/dev/null && break; sleep 0.01; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    out=$(grep '^first-frame-ns' "$err" || true)
    [ -n "$out" ] || { echo "run $i reported no first frame" >&2; continue; }
    starts+=($(( (${out##* } - t0) / 1000000 )))
done
printf 'exec to first drawn pixels: median %s ms over %d runs (%s)\n' \
    "$(printf '%s\n' "${starts[@]}" | median)" "${#starts[@]}" "${starts[*]}"
