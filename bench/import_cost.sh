#!/usr/bin/env bash
# What relief import costs: for a picture of each format it reads at each size (written by
# relief-write-import-pictures) and for each hostile picture (written by write-hostile-pictures),
# its exit status, its largest resident set (of relief and of the child that decodes, as
# /usr/bin/time -v reports the larger) and its processor time, and the start of the line it
# printed. Given a second relief binary (main's, say), each picture is imported by both, side
# by side: before, then after.
#
# Usage: bench/import_cost.sh [BUILD_DIR] [CORE] [BEFORE_RELIEF]
# Writing the pictures takes a few minutes (the AVIF encoder on 8000 x 8000 most of it).
set -euo pipefail

build=$(realpath "${1:-build/release}")
core=${2:-4}
before=${3:+$(realpath "$3")}
folder=$(mktemp -d "${TMPDIR:-/tmp}/relief-import-cost-XXXXXX")
trap 'rm -rf "$folder"' EXIT

"$build/bench/relief-write-import-pictures" "$folder/pictures"
"$build/tests/write-hostile-pictures" "$folder/hostile" >/dev/null

# One import: "status RSS-MB CPU-s message".
measure() {
    local relief=$1 picture=$2 status rss_kb user system message
    set +e
    taskset -c "$core" /usr/bin/time -v -o "$folder/time" \
        "$relief" import "$picture" -o "$folder/out.dat" 2>"$folder/err"
    status=$?
    set -e
    rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$folder/time")
    user=$(awk -F': ' '/User time/ {print $2}' "$folder/time")
    system=$(awk -F': ' '/System time/ {print $2}' "$folder/time")
    message=$(sed 's/^relief import: [^:]*: //' "$folder/err" | head -n 1 | cut -c 1-70)
    printf '%6d %8.1f %6.2f  %s' "$status" "$(echo "$rss_kb / 1024" | bc -l)" \
        "$(echo "$user + $system" | bc -l)" "$message"
}

table() {
    printf '%-40s %10s' picture bytes
    [ -n "$before" ] && printf ' | %6s %8s %6s' before "RSS MB" "CPU s"
    printf ' | %6s %8s %6s  %s\n' status "RSS MB" "CPU s" message
    for picture in "$@"; do
        printf '%-40s %10d' "$(basename "$picture")" "$(stat -c %s "$picture")"
        if [ -n "$before" ]; then
            line=$(measure "$before" "$picture")
            printf ' | %s' "$(echo "$line" | cut -c 1-22)"
        fi
        printf ' | %s\n' "$(measure "$build/cli/relief" "$picture")"
    done
}

echo "== pictures of each format, by size"
table "$folder"/pictures/*
echo
echo "== hostile pictures"
table "$folder"/hostile/*
