#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format with Debian's clang-format-14, the version
# the style is written for (another version formats some constructs differently), and names the
# files that differ. `tools/check_format.sh --fix` formats them in place instead (make format).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=clang-format-14
if ! command -v "$clang_format" >/dev/null; then
    echo "format check: $clang_format is missing (tools/setup.sh test installs it)" >&2
    exit 2
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc')
if [ ${#files[@]} -eq 0 ]; then
    echo "format check: git lists no C++ files" >&2
    exit 2
fi

case "${1:-}" in
    "") ;;
    --fix)
        "$clang_format" -i "${files[@]}"
        exit 0
        ;;
    *)
        echo "usage: $0 [--fix]" >&2
        exit 2
        ;;
esac

# One run over all the files: clang-format names each place that differs as FILE:LINE:COLUMN.
if report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
    echo "format check: ${#files[@]} files formatted"
    exit 0
fi
differs='^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*'
mapfile -t unformatted < <(sed -n "s/$differs/\\1/p" <<<"$report" | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then
    # It failed for another reason (a bad .clang-format, a file it cannot read): show why.
    echo "$report" >&2
    exit 2
fi
echo "format check: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format" \
     "(make format fixes them):" >&2
printf '  %s\n' "${unformatted[@]}" >&2
exit 1
