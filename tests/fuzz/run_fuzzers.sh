#!/usr/bin/env bash
# Runs every fuzz target for a fixed time on a copy of its seed corpus, so the committed seeds
# stay as they are. Fails on the first crash, leak, time-out or broken property; the input that
# did it is kept in <build>/fuzz-artifacts/<target>/.
#   run_fuzzers.sh <build folder> <seconds per target>
set -euo pipefail

build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What Debian's libraries leak and cannot be fixed here is named, and only that, in this file.
export LSAN_OPTIONS="suppressions=$here/leak_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

status=0
for seeds in "$here"/corpus/*/; do
    name=$(basename "$seeds")
    binary=$build/tests/fuzz/fuzz_$name
    if [ ! -x "$binary" ]; then
        # The window host's and terminal host's targets exist only where those hosts are built.
        echo "fuzz: $name: not built, skipped"
        continue
    fi
    corpus=$work/$name
    artifacts=$build/fuzz-artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    cp "$seeds"/* "$corpus"/
    log=$work/$name.log
    started=$(date +%s)
    if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $name: ${runs:-?} runs in $(($(date +%s) - started)) s, corpus $(ls "$corpus" | wc -l) inputs"
    else
        echo "fuzz: $name FAILED; the input is in $artifacts/" >&2
        tail -n 40 "$log" >&2
        status=1
    fi
done
exit $status
