#!/usr/bin/env bash
# Every key that relief-explore --help lists is in relief-explore(6)'s KEYS, in the page's list
# of the explorer's keys, and, when it is a character, on one of the page's buttons for them;
# and those lists hold no key that --help does not.
#
#   tests/man/explore_keys_test.sh RELIEF_EXPLORE PAGE_SOURCE INDEX_HTML
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: $0 RELIEF_EXPLORE PAGE_SOURCE INDEX_HTML" >&2; exit 2; }
explore=$1
page=$2
html=$3

help=$("$explore" --help) || { echo "FAIL: relief-explore --help failed" >&2; exit 1; }
# The key column of the Keys: section, one key a line: "  1 2 3    the technique" gives 1, 2, 3.
help_keys=$(awk '/^Keys:/ { on = 1; next } /^[^ ]/ { on = 0 }
                 on && /^  [^ ]/ { sub(/^  /, ""); sub(/  .*/, ""); print }' <<<"$help" |
            tr ' ' '\n' | sort -u)
# The tags of the page's KEYS: the line after each .TP, its font macro and separators dropped.
page_keys=$(awk '/^\.SH/ { on = ($0 ~ /KEYS/); next }
                 on && tag { sub(/^\.B[R]? /, ""); gsub(/"[^"]*"/, " "); print; tag = 0 }
                 on && /^\.TP/ { tag = 1 }' "$page" | tr ' ' '\n' | grep -v '^$' | sort -u)
# The <dt> terms of the explorer's help in the page, and the codes of its key buttons.
explore_help=$(sed -n '/id="explore-help"/,/<\/div>/p' "$html")
html_keys=$(grep -o '<dt>[^<]*</dt>' <<<"$explore_help" | sed 's/<[^>]*>//g' | tr ' ' '\n' |
            sort -u)
button_codes=$(sed -n '/id="explore-keys"/,/<\/div>/p' "$html" | grep -o 'data-keys="[0-9 ]*"' |
               sed 's/data-keys="//; s/"//')

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ "$(wc -l <<<"$help_keys")" -ge 10 ] || fail "--help lists too few keys: $help_keys"
# Enter ends the run as well, which --help gives in words; the page's list says it so too.
[ "$page_keys" == "$(sort -u <<<"$help_keys"$'\n'Enter)" ] ||
    fail "relief-explore(6) KEYS has $(echo $page_keys), --help $(echo $help_keys) and Enter"
[ "$html_keys" == "$help_keys" ] || fail "the page lists $(echo $html_keys), --help $(echo $help_keys)"
for key in $help_keys; do
    [ ${#key} -eq 1 ] || continue
    # Q ends the run as Esc does, which has the button.
    [ "$key" == Q ] && continue
    code=$(printf '%d' "'$(tr '[:upper:]' '[:lower:]' <<<"$key")")
    grep -qx "$code" <<<"$button_codes" || fail "no button of the page types $key ($code)"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: the explorer's keys: $(echo $help_keys)"
