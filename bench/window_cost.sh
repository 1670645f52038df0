#!/usr/bin/env bash
# What a program costs in a window, measured as a user on a machine without a GPU would see it:
# a private Xvfb, the program pinned to two cores (0,1 unless RELIEF_BENCH_CPUS names others),
# its rate from its own report and the CPU of all its threads from /proc. Usage:
#   bench/window_cost.sh [BUILD_DIR] [PROGRAM] [SECONDS]
# Prints the rate, the CPU share of one core while shown (fullscreen at 1280 x 960, sharp
# scaling), and while minimised.
set -euo pipefail

build=$(realpath "${1:-build/release}")
program=${2:-relief-one}
seconds=${3:-10}
cpus=${RELIEF_BENCH_CPUS:-0,1}
binary=$build/${program/relief-/relief_}/$program
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-window-cost-XXXXXX")
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((RANDOM % 400 + 300))
Xvfb "$display" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
cp "$build/relief/bumpmap.dat" "$work/"

# CPU seconds of the process so far, all threads: utime + stime in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
keys=$frames
[[ $program == relief-two ]] && keys="$frames,0"
(cd "$work" && DISPLAY=$display RELIEF_DISPLAY=window RELIEF_FULLSCREEN=1 RELIEF_KEYS=$keys exec \
    taskset -c "$cpus" "$binary" >out 2>err) &
pid=$!
sleep 1.5
start=$(cpu_ticks "$pid")
sleep 4
end=$(cpu_ticks "$pid")
shown=$(awk -v a="$start" -v b="$end" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / 4 * 100 }')
window=$(DISPLAY=$display xdotool search --onlyvisible --name "^Relief" | head -1 || true)
minimised=n/a
if [[ -n $window ]]; then
    # Xvfb has no window manager to minimise a window; taking it off the screen is what a
    # minimise does to the window itself.
    DISPLAY=$display xdotool windowunmap "$window" 2>/dev/null || true
    sleep 1
    start=$(cpu_ticks "$pid")
    sleep 3
    end=$(cpu_ticks "$pid")
    minimised=$(awk -v a="$start" -v b="$end" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / 3 * 100 }')
fi
wait "$pid" || true
echo "$program: $(grep -o 'average frames per second[^0-9]*[0-9.]*' "$work/out" | tr '\n' ' ')"
echo "CPU while shown (% of one core, all threads): $shown"
echo "CPU while minimised (unmapped): $minimised"
