#!/usr/bin/env bash
# The explorer in a real terminal: a tmux pane of known size on a private tmux server.
# Usage: terminal_tmux_explore_test.sh RELIEF_EXPLORE RELIEF_FILE
#
# Checks that the whole picture is drawn above the status row, that the pane's mouse reports
# are on (any motion, SGR) while it runs and off while it is stopped by Ctrl+Z, on again after
# fg, and off after it ends by its key or by SIGTERM; and that a mouse report moves the light.
set -euo pipefail

source "$(dirname "$0")/tmux_harness.sh" "$1" "$2"

# Any-motion tracking and SGR reports, as tmux keeps them for the pane.
mouse_flags() { tmux -S "$socket" display-message -p -t relief '#{mouse_all_flag}#{mouse_sgr_flag}'; }
mouse_is() { [[ $(mouse_flags) == "$1" ]]; }
pane_state() { echo "mouse: $(mouse_flags)"; }
# 100 x 38 cells of picture from the top, and the status line on row 39.
source "$(dirname "$0")/tmux_picture.sh"
whole_picture() { picture_of 100 38 0 0; }
status_row_says() { pane | sed -n 39p | grep -q "$1"; }

start_pane
# A job of the shell itself, so that Ctrl+Z stops it alone; its status is taken after fg.
keys "RELIEF_DISPLAY=terminal '$program'" Enter

wait_for "the whole picture" whole_picture
wait_for "the status row" status_row_says '^1 analytic, lit | light [0-9-]*,[0-9-]* path | '
mouse_is 11 || fail "mouse reports are not on while the explorer runs ($(mouse_flags))"
# A report in the middle of the picture: the light follows it.
tmux -S "$socket" send-keys -t relief -l $'\e[<35;50;20M'
wait_for "the light under the pointer" status_row_says '| light [0-9]*,[0-9]* pointer |'

keys C-z
wait_for "the job to stop" stopped_prompt
mouse_is 00 || fail "a stopped explorer leaves mouse reports on ($(mouse_flags))"
keys "fg; echo \$? > status1" Enter
wait_for "mouse reports again after fg" mouse_is 11
wait_for "the whole picture after fg" whole_picture
keys q
wait_for "the exit status" file_there "$work/status1"
[[ $(cat "$work/status1") == 0 ]] || fail "exit status $(cat "$work/status1"), expected 0"
mouse_is 00 || fail "mouse reports left on after the run ($(mouse_flags))"
pane | grep -q '^average frames per second: ' || fail "no report"

# Ended by SIGTERM: the reports go with the picture.
keys clear Enter
keys "sh -c 'echo \$\$ > pid; RELIEF_DISPLAY=terminal exec \"\$0\"' '$program'; echo \$? > status2" Enter
wait_for "the pid" file_there "$work/pid"
wait_for "mouse reports on" mouse_is 11
kill -TERM "$(cat "$work/pid")"
wait_for "the second exit status" file_there "$work/status2"
[[ $(cat "$work/status2") == 143 ]] || fail "exit status $(cat "$work/status2"), expected 143"
mouse_is 00 || fail "mouse reports left on after SIGTERM ($(mouse_flags))"
echo "PASS"
