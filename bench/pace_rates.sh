#!/usr/bin/env bash
# The rates the hosts' pacing reaches in real runs, which the tests count on a clock of their own
# instead: relief-three held to each refresh headless (RELIEF_PACE=display), relief-one on the
# terminal host on a pty read as fast as can be (at three sizes in both depths), in a window
# (bench/window_cost.sh, where Xvfb is installed) and in the page in headless Chromium, paced and
# unpaced. The programs and the readers run on the cores given, 0,1 unless RELIEF_BENCH_CPUS says
# otherwise. Usage:
#   bench/pace_rates.sh [BUILD_DIR] [PAGE_DIR] [SECONDS]
# PAGE_DIR is the browser build's page (build/web); the page is left out when it is not there or
# when the browser test's tools (build/web-test-tools, `make web-test` installs them) are not.
set -euo pipefail

build=$(realpath "${1:-build/release}")
page=${2:-build/web}
seconds=${3:-10}
cpus=${RELIEF_BENCH_CPUS:-0,1}
tools=${RELIEF_WEB_TOOLS:-build/web-test-tools}
pinned=(taskset -c "$cpus")
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-pace-rates-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/relief/bumpmap.dat" "$work/"

echo "cores: $cpus; refresh: 70.086 Hz"

# Headless, display pacing: the program's own report, and the wall time of its frames.
frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
started=$(date +%s.%N)
report=$(cd "$work" && RELIEF_DISPLAY=none RELIEF_PACE=display RELIEF_KEYS=$((frames - 1)) \
    "${pinned[@]}" "$build/relief_three/relief-three" </dev/null)
ended=$(date +%s.%N)
rate=$(grep -o 'average frames per second: [0-9.]*' <<<"$report" | sed 's/.*: //')
# The run pauses half a second before its frames and after them.
awk -v f="$frames" -v a="$started" -v b="$ended" -v r="$rate" 'BEGIN {
    printf "headless relief-three, display pacing: %s fps reported, %d frames in %.2f s\n",
           r, f, b - a - 1.0 }'

# The terminal host on a pty at 80 x 25, 160 x 50 and 320 x 100, in 24-bit and 256 colours:
# frames shown, bytes per second, the program's CPU and its own rate.
echo "terminal relief-one:"
"${pinned[@]}" "$build/bench/relief-terminal-pace" "$build/relief_one/relief-one" "$seconds" |
    sed 's/^/  /'

# A window on a private Xvfb: the program's rate and its CPU.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    echo "window relief-one:"
    # Its measures take 10 seconds of the run whatever SECONDS is.
    "$(dirname "$0")/window_cost.sh" "$build" relief-one 10 "$cpus" 1280x960 |
        sed 's/^/  /'
else
    echo "window: left out (Xvfb or xdotool missing)"
fi

# The page: paced at 70.086 Hz by default over the same time, and unpaced against native.
if [[ -f $page/index.html && -d $tools/node_modules ]]; then
    echo "page:"
    "${pinned[@]}" node "$(dirname "$0")/../tests/web/browser_test.cjs" --page "$page" \
        --native "$build" --tools "$tools" --measure-only --pace-seconds "$seconds" |
        sed -n 's/^measure /  /p'
else
    echo "page: left out ($page or $tools missing)"
fi
