#!/usr/bin/env bash
# Measures the desktop game in a real window under Xvfb. For each window size (1280x720 and
# 2560x1440):
#   - the deal: processor time (ms, all threads) from the first dealt frame to the last, the
#     frames run per second during it (a frame runs on the interval's beat while anything is due;
#     one that changes nothing is not drawn again) and the frames that came late (more than half
#     an interval after they were due, as the game's frame loop counts them; 0 for a game that
#     does not log them), and the frames drawn per second,
#   - a hole at rest (course 4): processor use (% of one core) and wake-ups per second over
#     IDLE_SECONDS, once the deal has settled,
#   - one heap draw (the Space key, which clicks the heap button): processor time (ms) over the
#     CLICK_SECONDS after it, net of the idle use over the same time,
#   - the guided first hole of course 1, whose highlight keeps blinking: processor use and
#     wake-ups per second,
#   - resident memory in the hole at rest (MiB);
# and once: exec to first drawn pixels (ms).
#
# Processor time is read per thread from /proc/PID/task/*/schedstat (nanoseconds, so figures
# under 0.1 % are exact; /proc/PID/stat counts 10 ms ticks) and summed over the threads; wake-ups
# are the threads' voluntary context switches (each is one sleep that ended). Each figure is the
# median of RUNS runs. With several binaries, every run launches each of them in turn
# (interleaved), so that a load that changes over time weighs on all of them alike.
#
# Usage: bench/desktop/measure.sh [GOLF_BINARY...]   (default build/release/golf)
# Environment: RUNS (default 5), IDLE_SECONDS (default 10), CLICK_SECONDS (default 3),
# SETTLE_SECONDS (default 4: start and deal), GOLF_RENDERER (opengl|software), SIZES.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=(build/release/golf)
RUNS=${RUNS:-5}
IDLE_SECONDS=${IDLE_SECONDS:-10}
CLICK_SECONDS=${CLICK_SECONDS:-3}
SETTLE_SECONDS=${SETTLE_SECONDS:-4}
SIZES=${SIZES:-1280x720 2560x1440}
for b in "${bins[@]}"; do
    [ -x "$b" ] || { echo "no game binary at $b (build the release preset first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed (package xvfb)" >&2; exit 1; }
XINPUT="$PWD/bench/desktop/xinput.py"
/usr/bin/python3 -c 'import ctypes.util, sys; sys.exit(not ctypes.util.find_library("Xtst"))' ||
    { echo "libXtst is needed to send the heap key (package libxtst6)" >&2; exit 1; }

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
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# "cpu-ns wake-ups" of a process: the sums over its threads.
sample() {
    local pid=$1 cpu=0 wakes=0 t
    for t in /proc/"$pid"/task/*; do
        read -r c _ < "$t/schedstat" 2>/dev/null || continue
        cpu=$((cpu + c))
        wakes=$((wakes + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0)))
    done
    echo "$cpu $wakes"
}
median() {
    sort -g | awk '{a[NR] = $1} END {if (NR == 0) print "n/a"; else if (NR % 2) print a[(NR + 1) / 2];
                                    else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}
# Waits until the deal is over: fewer than 30 frames shown in a second (a guided hole's highlight
# keeps blinking at a lower rate), at most 20 s more.
settle() {
    local log=$1 before after
    for _ in $(seq 20); do
        before=$(wc -l < "$log" 2>/dev/null || echo 0)
        sleep 1
        after=$(wc -l < "$log" 2>/dev/null || echo 0)
        [ $((after - before)) -lt 30 ] && return 0
    done
    return 0
}

# One launch: binary index, size, course. Appends "name value" lines to $work/fig-INDEX.
hole_run() {
    local bi=$1 size=$2 course=$3 tag="$1-$2-$3"
    local data="$work/data-$tag" log="$work/frames-$tag" out="$work/fig-$1"
    rm -rf "$data"
    GOLF_FRAME_LOG="$log" "${bins[$bi]}" --data-dir "$data" --seed 1 --course "$course" --window "$size" \
        >/dev/null 2>&1 &
    local pid=$!
    sleep "$SETTLE_SECONDS"
    settle "$log"
    # The pointer over the window (the keys go to the window under it), before anything is counted.
    /usr/bin/python3 "$XINPUT" move $((${size%x*} / 2)) $((${size#*x} / 2))
    sleep 1
    local c0 w0 c1 w1 c2 w2
    read -r c0 w0 < <(sample "$pid")
    sleep "$IDLE_SECONDS"
    read -r c1 w1 < <(sample "$pid")
    local key="idle"
    [ "$course" = 1 ] && key="guided"
    awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v s="$IDLE_SECONDS" -v k="$key-$size" \
        'BEGIN {printf "%s-cpu %.4f\n%s-wakes %.2f\n", k, c / 1e7 / s, k, w / s}' >> "$out"
    if [ "$course" != 1 ]; then
        awk '/^VmRSS/ {printf "rss-'"$size"' %.1f\n", $2 / 1024}' "/proc/$pid/status" >> "$out"
        /usr/bin/python3 "$XINPUT" key space
        sleep "$CLICK_SECONDS"
        read -r c2 w2 < <(sample "$pid")
        awk -v c=$((c2 - c1)) -v i=$((c1 - c0)) -v s="$IDLE_SECONDS" -v d="$CLICK_SECONDS" -v k="$size" \
            'BEGIN {printf "click-%s %.2f\n", k, (c - i * d / s) / 1e6}' >> "$out"
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    if [ "$course" != 1 ]; then
        # The deal: the first run of frames after the first one that follow each other at the
        # frame rate (a gap of more than 0.1 s ends it).
        awk -v k="$size" 'NR == 1 {next}
             NR == 2 {w0 = $1; c0 = $2; f0 = $3; l0 = $4; wl = $1; cl = $2; fl = $3; ll = $4; n = 0; next}
             !done && $1 - wl < 0.1 {wl = $1; cl = $2; fl = $3; ll = $4; n++; next}
             {done = 1}
             END {if (n > 0) printf "deal-%s %.1f\ndeal-shown-%s %.1f\ndeal-fps-%s %.1f\ndeal-late-%s %d\n",
                                    k, (cl - c0) * 1000, k, n / (wl - w0), k, (fl - f0) / (wl - w0), k, ll - l0}' \
            "$log" >> "$out"
    fi
}

echo "renderer: ${GOLF_RENDERER:-chosen by the game (software without a graphics processor)}; $RUNS runs"
for run in $(seq "$RUNS"); do
    for bi in "${!bins[@]}"; do
        for size in $SIZES; do
            hole_run "$bi" "$size" 4
            hole_run "$bi" "$size" 1
        done
    done
done

fig() { awk -v k="$2" '$1 == k {print $2}' "$work/fig-$1" | median; }
for bi in "${!bins[@]}"; do
    echo "== ${bins[$bi]} (medians of $RUNS runs)"
    for size in $SIZES; do
        echo "$size: deal $(fig "$bi" "deal-$size") ms CPU at $(fig "$bi" "deal-fps-$size") frames/s" \
            "($(fig "$bi" "deal-late-$size") late; $(fig "$bi" "deal-shown-$size") drawn a second);" \
            "heap draw $(fig "$bi" "click-$size") ms CPU net of idle"
        echo "$size: hole at rest $(fig "$bi" "idle-$size-cpu") % of a core," \
            "$(fig "$bi" "idle-$size-wakes") wake-ups/s; guided hole $(fig "$bi" "guided-$size-cpu") %," \
            "$(fig "$bi" "guided-$size-wakes") wake-ups/s; resident $(fig "$bi" "rss-$size") MiB"
    done
done

# Exec to first drawn pixels: the wall clock before exec against the game's report of its first
# frame shown (the game is stopped once it has reported).
for bi in "${!bins[@]}"; do
    starts=()
    for i in $(seq "$RUNS"); do
        data="$work/start-$bi-$i" err="$work/start-$bi-$i.err"
        t0=$(date +%s%N)
        GOLF_REPORT_FIRST_FRAME=1 "${bins[$bi]}" --data-dir "$data" --seed 1 >/dev/null 2>"$err" &
        pid=$!
        for _ in $(seq 500); do grep -q '^first-frame-ns' "$err" 2>/dev/null && break; sleep 0.01; done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        out=$(grep '^first-frame-ns' "$err" || true)
        [ -n "$out" ] || { echo "run $i reported no first frame" >&2; continue; }
        starts+=($(((${out##* } - t0) / 1000000)))
    done
    printf '%s: exec to first drawn pixels: median %s ms over %d runs (%s)\n' "${bins[$bi]}" \
        "$(printf '%s\n' "${starts[@]}" | median)" "${#starts[@]}" "${starts[*]}"
done
