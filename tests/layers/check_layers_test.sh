#!/usr/bin/env bash
# The layer check against a small tree of its own: clean, it passes; with an include up a layer,
# across hosts, or from a library of the command into the commands, it fails naming each.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
mkdir -p core hosts/contract hosts/terminal hosts/window cli/import relief_one
printf '#include "core/b.h"\n' > core/a.h
printf '#pragma once\n' > core/b.h
printf '#include "core/a.h"\n' > hosts/contract/host_base.h
printf '#include "hosts/contract/host_base.h"\n' > hosts/terminal/terminal_host.cpp
printf '#include "hosts/choice/run_program.h"\n#include "relief_one/relief_one.h"\n' > relief_one/main.cpp
printf '#include "core/a.h"\n#include "hwy/highway.h"\n' > relief_one/relief_one.cpp
git add -A

"$check" "$tree" || { echo "a clean tree was refused"; exit 1; }

printf '#include "hosts/contract/host_base.h"\n' >> core/b.h
printf '\n#include "hosts/window/window_host.h"\n' >> hosts/terminal/terminal_host.cpp
printf '#include "cli/run_command.h"\n' > cli/import/decode.cpp
printf '#include "hosts/contract/host_base.h"\n' >> relief_one/relief_one.cpp
git add -A
if "$check" "$tree" 2> errors; then
    echo "planted back-includes were accepted"
    exit 1
fi
for expected in "core/b.h:2: core may not include hosts/contract/host_base.h" \
                "hosts/terminal/terminal_host.cpp:3: hosts/terminal may not include hosts/window/window_host.h" \
                "cli/import/decode.cpp:1: cli/import may not include cli/run_command.h" \
                "relief_one/relief_one.cpp:3: relief_one may not include hosts/contract/host_base.h"; do
    grep -qF "$expected" errors || { echo "missing: $expected"; cat errors; exit 1; }
done
[ "$(grep -c 'may not include' errors)" -eq 4 ] || { echo "unexpected lines:"; cat errors; exit 1; }
