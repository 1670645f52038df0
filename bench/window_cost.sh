#!/usr/bin/env bash
# What a program costs in a window, measured as a user on a machine without a GPU would see it:
# for each screen size a private Xvfb of that size with a window manager (openbox), the program
# started fullscreen on it (sharp scaling unless RELIEF_SCALING says otherwise), everything
# pinned to the given cores. Usage:
#   bench/window_cost.sh [BUILD_DIR] [PROGRAM] [SECONDS] [CORES] [SIZE...]
# CORES is a taskset list (default: $CORES, or 0,1, the cores kept for measurements); each SIZE
# is a screen's WIDTHxHEIGHT (default: 640x400 1280x960 1920x1080 3840x2160). A RELIEF_PACE in
# the environment reaches the program (RELIEF_PACE=max). For each size one line: the window's
# real size, the program's reported rate, over 4 seconds shown the CPU share of one core (the
# program's threads together, its window thread alone, the X server) from the scheduler's own
# run times, the program's context switches a second, the floor (relief-window-floor: the
# window's pixels filled by memset once a refresh, on the same cores) and the window thread over
# it, then the program's CPU share over 3 seconds minimised. A run that hangs (SDL can wait for
# the window manager without a time limit while opening the window) is killed, reported as
# hung, and tried once more.
set -euo pipefail

build=$(realpath "${1:-build/release}")
program=${2:-relief-one}
seconds=${3:-10}
cores=${4:-${CORES:-0,1}}
shift $(($# < 4 ? $# : 4))
sizes=("$@")
((${#sizes[@]})) || sizes=(640x400 1280x960 1920x1080 3840x2160)
binary=$build/${program/relief-/relief_}/$program
floor=$build/bench/relief-window-floor
# Its measures take 9.5 seconds of the run.
((seconds >= 10)) || { echo "window_cost.sh: SECONDS must be at least 10" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-window-cost-XXXXXX")
xvfb=
manager=
stop_desktop() {
    [[ -n $manager ]] && kill "$manager" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    manager=
    xvfb=
}
trap 'stop_desktop || true; rm -rf "$work"' EXIT
pinned=(taskset -c "$cores")
pid= watchdog= hung=0 hung_how= all0=0 thread0=0 server0=0 switches0=0 all1=0 thread1=0 server1=0 switches1=0
cp "$build/relief/bumpmap.dat" "$work/"

# Nanoseconds a set of threads has run so far, from the scheduler (clock ticks are too coarse
# for a figure under 1 %): all the threads of a process, or those of it with the given name.
run_ns() {
    local total=0 task
    for task in /proc/"$1"/task/*; do
        [[ -z ${2:-} || $(cat "$task/comm" 2>/dev/null) == "$2" ]] || continue
        total=$((total + $(awk '{print $1}' "$task/schedstat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
# Context switches of all its threads so far, voluntary and not.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# The share of one core that a run time over the given seconds is.
percent() { awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.2f", ns / s / 1e7 }'; }

start_desktop() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
    display=:$(head -1 "$work/display")
    taskset -a -p -c "$cores" "$xvfb" >/dev/null
    # Fullscreen as a desktop gives it: the window manager's.
    DISPLAY=$display "${pinned[@]}" openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
        sleep 0.05
    done
}

# A size measured, its run tried twice if it hangs.
measure() {
    local screen=$1 attempt
    for attempt in 1 2; do
        start_desktop "$screen"
        run_program
        ((hung)) || break
        stop_desktop
        echo "| $screen | $hung_how (run $attempt of 2) | | | | | | | | |"
    done
    ((hung)) && return
    report "$screen"
}

# One run of the program on the desktop: sets pid, the run times at both ends of the 4 seconds
# shown, and hung with hung_how when its window thread never ran in them.
run_program() {
    local frames keys input=/dev/null
    frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
    keys=$frames
    [[ $program == relief-two ]] && keys="$frames,0"
    if [[ ${RELIEF_PACE:-} == max ]]; then
        # Unpaced, frames are no measure of time: the run is ended by keys typed after the seconds.
        keys=
        input=$work/keys
        rm -f "$input"
        mkfifo "$input"
        (sleep "$seconds"; printf '\r\r\r') >"$input" &
    fi
    (cd "$work" && exec env DISPLAY="$display" RELIEF_DISPLAY=window RELIEF_FULLSCREEN=1 \
        ${keys:+RELIEF_KEYS=$keys} "${pinned[@]}" "$binary" <"$input" >out 2>err) &
    pid=$!
    # However it ends, the run is over a little after its seconds.
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep $((seconds + 15)) &
        nap=$!
        wait "$nap"
        kill -KILL "$pid" 2>/dev/null
    ) &
    watchdog=$!
    sleep 1.5
    all0=$(run_ns "$pid") thread0=$(run_ns "$pid" relief-window) server0=$(run_ns "$xvfb")
    switches0=$(switches "$pid")
    sleep 4
    all1=$(run_ns "$pid") thread1=$(run_ns "$pid" relief-window) server1=$(run_ns "$xvfb")
    switches1=$(switches "$pid")
    # A window shown costs a few percent of a core; one that never opened, nothing (all its
    # threads wait for the X server).
    hung=0
    if (((thread1 - thread0) < 4000000)); then
        hung=1
        hung_how="hung opening its window, killed"
        kill -0 "$pid" 2>/dev/null || hung_how="ended before it was measured: $(tail -1 "$work/err")"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        kill "$watchdog" 2>/dev/null || true
        wait "$watchdog" 2>/dev/null || true
    fi
}

report() {
    local screen=$1
    local shown thread server
    shown=$(percent $((all1 - all0)) 4)
    thread=$(percent $((thread1 - thread0)) 4)
    server=$(percent $((server1 - server0)) 4)
    local window size=unknown width=0 height=0
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" | head -1 || true)
    if [[ -n $window ]]; then
        size=$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
        width=${size%x*}
        height=${size#*x}
    fi
    local minimised=n/a
    if [[ -n $window ]]; then
        DISPLAY=$display xdotool windowminimize "$window" 2>/dev/null || true
        sleep 1
        all0=$(run_ns "$pid")
        sleep 3
        minimised=$(percent $(($(run_ns "$pid") - all0)) 3)
    fi
    wait "$pid" || true
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    stop_desktop
    local rate
    rate=$(grep -o 'average frames per second[^0-9]*[0-9.]*' "$work/out" | grep -o '[0-9.]*$' |
        paste -sd/ || true)

    # The floor: the window's own size filled once a refresh.
    local floor_percent=n/a ratio=n/a
    if ((width > 0)); then
        "${pinned[@]}" "$floor" "$width" "$height" 6 &
        local floor_pid=$!
        sleep 1.5
        local f0
        f0=$(run_ns "$floor_pid" relief-window)
        sleep 4
        floor_percent=$(percent $(($(run_ns "$floor_pid" relief-window) - f0)) 4)
        wait "$floor_pid"
        ratio=$(awk -v w="$thread" -v f="$floor_percent" \
            'BEGIN { printf "%.2f", w / f }')
    fi
    printf '| %s | %s | %s | %s | %s | %s | %d | %s | %s | %s |\n' "$screen" "$size" "${rate:-?}" \
        "$shown" "$thread" "$server" $(((switches1 - switches0) / 4)) \
        "$floor_percent" "$ratio" "$minimised"
}

echo "$program, RELIEF_PACE=${RELIEF_PACE:-display}, cores $cores, load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| screen | window | rate | program % | window thread % | X server % | switches/s | floor % | window / floor | minimised % |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for screen in "${sizes[@]}"; do
    [[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "window_cost.sh: a size is WIDTHxHEIGHT" >&2; exit 2; }
    measure "$screen"
done
