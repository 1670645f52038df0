#!/usr/bin/env bash
# The manual pages format without a single warning: groff with every warning on, man-db's own
# pipeline on the gzipped page as installed, and the NAME line that whatis and apropos read.
#
#   tests/man/man_warnings_test.sh PAGE...     (each PAGE beside its PAGE.gz)
set -uo pipefail

for tool in groff man lexgrog; do
    if ! command -v "$tool" >/dev/null; then
        echo "man page test: $tool is missing (groff-base, man-db; tools/setup.sh installs them)" >&2
        exit 2
    fi
done
[ $# -gt 0 ] || { echo "usage: $0 PAGE..." >&2; exit 2; }

failures=0
for page in "$@"; do
    name=$(basename "$page")
    warnings=$(groff -ww -man -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAIL: groff -ww warns about $name:" >&2
        echo "$warnings" >&2
        failures=$((failures + 1))
    fi
    # man's pipeline (preconv, the page's preprocessors, troff) at a usual width.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page.gz" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: man --warnings warns about $name.gz:" >&2
        echo "$warnings" >&2
        failures=$((failures + 1))
    fi
    if ! whatis=$(lexgrog "$page.gz" 2>&1) || ! grep -q ' - ' <<<"$whatis"; then
        echo "FAIL: no NAME line for whatis in $name.gz: $whatis" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "man page test: $# pages, no warnings"
[ $failures -eq 0 ]
