#!/usr/bin/env bash
# relief's shell completion as each shell runs it, from the scripts the build wrote: the
# subcommands, each one's options, the programs, the words of --fit, --pace, --format and the
# rest, files and folders where they go, and the same again after --option=. zsh and fish are
# skipped when missing (tools/setup.sh test installs them).
#
#   tests/cli/completion_test.sh COMPLETION_DIR   (bash/relief, zsh/_relief, fish/relief.fish)
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 COMPLETION_DIR" >&2
    exit 2
fi
dir=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/relief-completion-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/work/frames"
touch "$scratch/work/picture.png"
failures=0

# The cases: the line up to the cursor, then the words that must be offered, all of them; a
# word starting with ! must not be.
cases=(
    "relief |run explore record import help !completion"
    "relief re|record"
    "relief --|--help --version"
    "relief run |one two three !explore"
    "relief record |one two three explore"
    "relief run --|--relief --fit --invert --levels --blur --display --keys --capture --pace --fullscreen --help"
    "relief record --|--output --format --frames --seconds --keys --scale --relief --fit"
    "relief import --|--output --fit --invert --levels --blur --preview"
    "relief run one --fit |cover contain stretch"
    "relief import picture.png --fit co|cover contain !stretch"
    "relief run one --pace |display max"
    "relief explore --display |window terminal none"
    "relief record one --format |gif mp4 webm"
    "relief record one -o out.gif --levels |auto none"
    "relief import |picture.png frames"
    "relief run one --capture |frames !picture.png"
    "relief record one --relief pic|picture.png"
    "relief help |run explore record import help"
    # After an option's value the program is still to come.
    "relief run --fit cover |one two three"
)
# The same with --option=value, in the shells that split it so.
equals_cases=(
    "relief run one --fit=|cover contain stretch"
    "relief record one --format=w|webm"
)

# Checks what a shell offered ($2, one word a line) against a case ($1).
check() {
    local shell=$1 line=${2%%|*} wanted=${2#*|} offered=$3 word
    for word in $wanted; do
        if [[ $word == !* ]]; then
            grep -qxF -- "${word#!}" <<<"$offered" &&
                { echo "FAIL: $shell: '$line' offers ${word#!}" >&2; failures=$((failures + 1)); }
        elif ! grep -qxF -- "$word" <<<"$offered"; then
            echo "FAIL: $shell: '$line' does not offer $word; it offers: $(echo $offered)" >&2
            failures=$((failures + 1))
        fi
    done
}

# bash: the completion function called as bash calls it, the words broken at '=' as bash does.
bash_offers() {
    (cd "$scratch/work" && bash --norc --noprofile -c '
        source "$1"
        line=$2
        read -ra COMP_WORDS <<<"${line//=/ = }"
        [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        _relief
        printf "%s\n" "${COMPREPLY[@]%/}"' bash "$dir/bash/relief" "$1")
}
bash -n "$dir/bash/relief" || { echo "FAIL: bash: the script does not parse" >&2; exit 1; }
for c in "${cases[@]}" "${equals_cases[@]}"; do
    check bash "$c" "$(bash_offers "${c%%|*}")"
done

# fish: its own completion of a command line.
if command -v fish >/dev/null; then
    fish_offers() {
        (cd "$scratch/work" && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
            "$dir/fish/relief.fish" "$1" | cut -f1 | sed 's:/$::; s/^--[a-z]*=//')
    }
    for c in "${cases[@]}" "${equals_cases[@]}"; do
        check fish "$c" "$(fish_offers "${c%%|*}")"
    done
else
    echo "completion test: fish is not installed; its script is not tried" >&2
fi

# zsh: an interactive zsh on a pty (zpty), compinit with the script first on fpath, and each
# match the completion system adds printed as it is added.
if command -v zsh >/dev/null; then
    zsh_offers() {
        zsh -f "$(dirname "$0")/zsh_offers.zsh" "$dir/zsh" "$scratch/work" "$1" \
            "$scratch/zsh-offers" | sed 's:/$::'
    }
    zsh -n "$dir/zsh/_relief" || { echo "FAIL: zsh: the script does not parse" >&2; exit 1; }
    for c in "${cases[@]}" "${equals_cases[@]}"; do
        check zsh "$c" "$(zsh_offers "${c%%|*}")"
    done
else
    echo "completion test: zsh is not installed; its script is not tried" >&2
fi

if [ $failures -ne 0 ]; then
    echo "completion test: $failures failures" >&2
    exit 1
fi
echo "completion test: every case offered what it should"
