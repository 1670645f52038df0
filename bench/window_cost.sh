#!/usr/bin/env bash
# What a program costs in a window, measured as a user on a machine without a GPU would see it:
# a private Xvfb, the program pinned to a few cores, its rate from its own report and the CPU of
# all its threads from /proc. Usage:
#   [CORES=0,1] [SCREEN=1280x960] [WINDOW_MANAGER=openbox|none] \
#       bench/window_cost.sh [BUILD_DIR] [PROGRAM] [SECONDS]
# The program is started fullscreen with sharp scaling. Fullscreen needs a window manager: with
# none (the default when openbox is not installed) the window keeps its first size, so the size
# it was really shown at is printed with the figures. Hidden is minimised by the window manager,
# or, without one, unmapped, which is what a minimise does to the window itself.
set -euo pipefail

build=$(realpath "${1:-build/release}")
program=${2:-relief-one}
seconds=${3:-10}
cores=${CORES:-0,1}
screen=${SCREEN:-1280x960}
if [[ -z ${WINDOW_MANAGER:-} ]]; then
    WINDOW_MANAGER=none
    command -v openbox >/dev/null && WINDOW_MANAGER=openbox
fi
binary=$build/${program/relief-/relief_}/$program
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-window-cost-XXXXXX")
xvfb=
manager=
cleanup() {
    [[ -n $manager ]] && kill "$manager" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

display=:$((RANDOM % 400 + 300))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
if [[ $WINDOW_MANAGER != none ]]; then
    DISPLAY=$display "$WINDOW_MANAGER" >/dev/null 2>&1 &
    manager=$!
    # A running EWMH window manager names its check window on the root window.
    for _ in $(seq 100); do
        DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            break
        sleep 0.05
    done
fi
cp "$build/relief/bumpmap.dat" "$work/"

# CPU seconds of the process so far, all threads: utime + stime in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
share_of_core() {
    awk -v a="$1" -v b="$2" -v hz="$hz" -v s="$3" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}

frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
keys=$frames
[[ $program == relief-two ]] && keys="$frames,0"
(cd "$work" && DISPLAY=$display RELIEF_DISPLAY=window RELIEF_FULLSCREEN=1 RELIEF_KEYS=$keys exec \
    taskset -c "$cores" "$binary" >out 2>err) &
pid=$!
sleep 1.5
window=$(DISPLAY=$display xdotool search --onlyvisible --name "^Relief" | head -1 || true)
size=unknown
if [[ -n $window ]]; then
    size=$(DISPLAY=$display xdotool getwindowgeometry --shell "$window" |
        awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w " x " h }')
fi
start=$(cpu_ticks "$pid")
sleep 4
end=$(cpu_ticks "$pid")
shown=$(share_of_core "$start" "$end" 4)
hidden=n/a
if [[ -n $window ]]; then
    if [[ -n $manager ]]; then
        DISPLAY=$display xdotool windowminimize "$window" 2>/dev/null || true
        how=minimised
    else
        DISPLAY=$display xdotool windowunmap "$window" 2>/dev/null || true
        how=unmapped
    fi
    sleep 1
    start=$(cpu_ticks "$pid")
    sleep 3
    end=$(cpu_ticks "$pid")
    hidden="$(share_of_core "$start" "$end" 3) ($how)"
fi
wait "$pid" || true
echo "$program on cores $cores, screen $screen, window manager $WINDOW_MANAGER"
echo "$program: $(grep -o 'average frames per second[^0-9]*[0-9.]*' "$work/out" | tr '\n' ' ')"
echo "Window shown at $size"
echo "CPU while shown (% of one core, all threads): $shown"
echo "CPU while hidden: $hidden"
