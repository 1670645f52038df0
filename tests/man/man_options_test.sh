#!/usr/bin/env bash
# relief(6) documents the whole command line: every subcommand that relief --help lists, and
# every option, long and short, that relief --help and each subcommand's --help print, each in
# its own part of the page (a subcommand's options in its section of COMMANDS, relief's own under
# OPTIONS). The subcommands come from relief --help itself, so a new one is held to this as soon
# as it exists. Every RELIEF_* setting of the settings table in docs/settings.md has an entry of
# its own under ENVIRONMENT, and the settings that relief run says it sets are exactly those its
# options name in relief run --help.
#
#   tests/man/man_options_test.sh RELIEF_BINARY RELIEF_PAGE SETTINGS_DOC
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: $0 RELIEF_BINARY RELIEF_PAGE SETTINGS_DOC" >&2; exit 2; }
relief=$1
page=$2
settings_doc=$3
command -v groff >/dev/null || { echo "man page test: groff is missing (groff-base)" >&2; exit 2; }

# The page as a reader sees it, each paragraph on one line so that nothing is hyphenated.
text=$(groff -man -Tascii -P-cbou -rLL=30000n "$page" 2>/dev/null)
[ -n "$text" ] || { echo "FAIL: groff made nothing of $page" >&2; exit 1; }

# The options a --help text prints: the first word of each line of its Options section, split at
# the comma between a short and a long name (-o,--output).
options_of() {
    awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  -/ { print $1 }' |
        tr ',' '\n' | grep -E '^--?[[:alnum:]]'
}

failures=0
in_text() {
    grep -Eq -- "(^|[^[:alnum:]-])$1([^[:alnum:]-]|$)" <<<"$2"
}
in_page() {
    in_text "$1" "$text"
}

# The lines of a part of the page: from the heading that matches $1 (a section at the margin, or
# a subsection indented by three) to the next heading of either kind.
part_of_page() {
    awk -v heading="$1" '
        on && (/^[A-Z]/ || /^   [^ ]/) { exit }
        $0 ~ heading { on = 1; next }
        on { print }' <<<"$text"
}

help=$("$relief" --help) || { echo "FAIL: relief --help failed" >&2; exit 1; }
subcommands=$(awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }' \
    <<<"$help")
if [ "$(wc -w <<<"$subcommands")" -lt 2 ]; then
    echo "FAIL: relief --help lists fewer than two subcommands: $subcommands" >&2
    exit 1
fi

checked=0
for subcommand in "" $subcommands; do
    command_name="relief${subcommand:+ $subcommand}"
    if [ -n "$subcommand" ]; then
        sub_help=$("$relief" "$subcommand" --help) || {
            echo "FAIL: $command_name --help failed" >&2
            failures=$((failures + 1))
            continue
        }
        # Its own heading in the page: relief run, relief import, ...
        grep -Eq "^   relief $subcommand( |$)" <<<"$text" || {
            echo "FAIL: relief.6 has no section for $command_name" >&2
            failures=$((failures + 1))
        }
        section=$(part_of_page "^   relief $subcommand( |\$)")
        where="its section"
    else
        sub_help=$help
        section=$(part_of_page "^OPTIONS\$")
        where="OPTIONS"
    fi
    options=$(options_of <<<"$sub_help")
    if [ -z "$options" ]; then
        echo "FAIL: no options found in $command_name --help" >&2
        failures=$((failures + 1))
    fi
    for option in $options; do
        checked=$((checked + 1))
        # --help is said once, under OPTIONS, for relief and every subcommand.
        [ "$option" = -h ] || [ "$option" = --help ] && [ -n "$subcommand" ] && continue
        in_text "$option" "$section" || {
            echo "FAIL: $command_name $option is not in $where of relief.6" >&2
            failures=$((failures + 1))
        }
    done
done

# The settings relief run sets: those its options name in its help, and those its sentence under
# ENVIRONMENT names, the same.
environment=$(part_of_page "^ENVIRONMENT\$")
run_help=$("$relief" run --help)
from_help=$(grep -oE 'RELIEF_[A-Z_]+' <<<"$run_help" | sort -u)
sentence=$(grep -oE 'relief run sets [^.]* from its options' <<<"$environment")
from_page=$(grep -oE 'RELIEF_[A-Z_]+' <<<"$sentence" | sort -u)
if [ -z "$from_help" ] || [ "$from_help" != "$from_page" ]; then
    echo "FAIL: relief run sets, by its --help: $(echo $from_help); by relief.6: $(echo $from_page)" >&2
    failures=$((failures + 1))
fi

# The settings: the first column of the settings table, | `RELIEF_...` |.
settings=$(sed -n 's/^| `\(RELIEF_[A-Z_]*\)` |.*/\1/p' "$settings_doc")
if [ "$(wc -w <<<"$settings")" -lt 5 ]; then
    echo "FAIL: fewer than five RELIEF_* settings found in $settings_doc: $settings" >&2
    failures=$((failures + 1))
fi
for setting in $settings; do
    # An entry's tag: the name alone at the entry's indent of seven.
    grep -Eq "^       $setting( |\$)" <<<"$environment" || {
        echo "FAIL: the setting $setting has no entry under ENVIRONMENT in relief.6" >&2
        failures=$((failures + 1))
    }
done
[ $failures -eq 0 ] && echo "man page test: $checked options of relief and $(wc -w <<<"$subcommands") subcommands, $(wc -w <<<"$settings") settings, all in relief.6"
[ $failures -eq 0 ]
