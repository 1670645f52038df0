#!/usr/bin/env bash
# What relief import costs on each hostile picture: its exit status, its largest resident set
# (of relief and of the child that decodes, as /usr/bin/time -v reports the larger) and its
# processor time, with the line it printed. The pictures are written by write-hostile-pictures.
#
# Usage: bench/import_cost.sh [BUILD_DIR] [CORE]
set -euo pipefail

build=$(realpath "${1:-build/release}")
core=${2:-4}
folder=$(mktemp -d "${TMPDIR:-/tmp}/relief-import-cost-XXXXXX")
trap 'rm -rf "$folder"' EXIT

"$build/tests/write-hostile-pictures" "$folder/in" >/dev/null
printf '%-42s %9s %6s %9s %7s  %s\n' picture bytes status "RSS MB" "CPU s" message
for picture in "$folder"/in/*; do
    name=$(basename "$picture")
    set +e
    taskset -c "$core" /usr/bin/time -v -o "$folder/time" \
        "$build/cli/relief" import "$picture" -o "$folder/out.dat" 2>"$folder/err"
    status=$?
    set -e
    rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$folder/time")
    user=$(awk -F': ' '/User time/ {print $2}' "$folder/time")
    system=$(awk -F': ' '/System time/ {print $2}' "$folder/time")
    message=$(sed 's/^relief import: [^:]*: //' "$folder/err" | head -c 120)
    printf '%-42s %9d %6d %9.1f %7.2f  %s\n' "$name" "$(stat -c %s "$picture")" "$status" \
        "$(echo "$rss_kb / 1024" | bc -l)" "$(echo "$user + $system" | bc -l)" "$message"
done
