#!/usr/bin/env bash
# What a program costs in a window, measured as a user on a machine without a GPU would see it:
# a private Xvfb with a window manager (openbox), the program pinned to the given cores, its rate
# from its own report and the CPU and context switches of all its threads from /proc. Usage:
#   bench/window_cost.sh [BUILD_DIR] [PROGRAM] [SECONDS] [CORES]
# CORES is a taskset list, two cores by default (0,1, the ones kept for measurements). A
# RELIEF_PACE in the environment reaches the program (RELIEF_PACE=max). Prints the rate, the
# window's real size, the CPU share of one core (all threads, and the window's) and the context
# switches a second while shown (fullscreen on a 1280 x 960 screen, sharp scaling), and the CPU
# share while minimised.
set -euo pipefail

build=$(realpath "${1:-build/release}")
program=${2:-relief-one}
seconds=${3:-10}
cores=${4:-0,1}
binary=$build/${program/relief-/relief_}/$program
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-window-cost-XXXXXX")
trap 'kill $manager $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((RANDOM % 400 + 300))
Xvfb "$display" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
# Fullscreen as a desktop gives it: the window manager's.
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.05
done
cp "$build/relief/bumpmap.dat" "$work/"

# CPU seconds of the process so far, all threads: utime + stime in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Context switches of all its threads so far, voluntary and not.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
hz=$(getconf CLK_TCK)

frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
keys=$frames
[[ $program == relief-two ]] && keys="$frames,0"
input=/dev/null
if [[ ${RELIEF_PACE:-} == max ]]; then
    # Unpaced, frames are no measure of time: the run is ended by keys typed after the seconds.
    keys=
    input=$work/keys
    mkfifo "$input"
    (sleep "$seconds"; printf '\r\r\r') >"$input" &
fi
(cd "$work" && exec env DISPLAY="$display" RELIEF_DISPLAY=window RELIEF_FULLSCREEN=1 \
    ${keys:+RELIEF_KEYS=$keys} taskset -c "$cores" "$binary" <"$input" >out 2>err) &
pid=$!
sleep 1.5
start=$(cpu_ticks "$pid")
start_program=$(cpu_ticks "$pid/task/$pid")
start_switches=$(switches "$pid")
sleep 4
end=$(cpu_ticks "$pid")
end_program=$(cpu_ticks "$pid/task/$pid")
end_switches=$(switches "$pid")
shown=$(awk -v a="$start" -v b="$end" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / 4 * 100 }')
# The window's threads: all but the program's own.
window_threads=$(awk -v a="$start" -v b="$end" -v pa="$start_program" -v pb="$end_program" \
    -v hz="$hz" 'BEGIN { printf "%.1f", ((b - a) - (pb - pa)) / hz / 4 * 100 }')
shown_switches=$(( (end_switches - start_switches) / 4 ))
window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" | head -1 || true)
size=unknown
[[ -n $window ]] && size=$(DISPLAY=$display xdotool getwindowgeometry "$window" |
    awk '/Geometry/ { print $2 }')
minimised=n/a
if [[ -n $window ]]; then
    DISPLAY=$display xdotool windowminimize "$window" 2>/dev/null || true
    sleep 1
    start=$(cpu_ticks "$pid")
    sleep 3
    end=$(cpu_ticks "$pid")
    minimised=$(awk -v a="$start" -v b="$end" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / 3 * 100 }')
fi
wait "$pid" || true
echo "$program (RELIEF_PACE=${RELIEF_PACE:-display}, cores $cores):" \
    "$(grep -o 'average frames per second[^0-9]*[0-9.]*' "$work/out" | tr '\n' ' ')"
echo "window while shown: $size"
echo "CPU while shown (% of one core, all threads): $shown, of it the window's threads:" \
    "$window_threads; context switches a second: $shown_switches"
echo "CPU while minimised: $minimised"
