#!/usr/bin/env bash
# A program in a real terminal, as a user sees it: a tmux pane of known size on a private tmux
# server. Usage: terminal_tmux_test.sh PROGRAM RELIEF_FILE
#
# Checks that the picture is drawn with coloured blocks on the alternate screen, in a border
# of palette entry 0's colour after every resize, that a key
# ends the run and the report shows on the normal screen, that the terminal's settings are the
# same afterwards, and that Ctrl+Z, SIGTTIN and SIGTTOU give the terminal back while stopped;
# then that a run ended by SIGTERM leaves the terminal the same way. Inside tmux no graphics
# command is ever written: tmux would not pass it on, so the terminal is not even asked.
set -euo pipefail

source "$(dirname "$0")/tmux_harness.sh" "$1" "$2"
ulimit -c 0  # the crash run below must not leave a core dump behind

pane_flags() { tmux -S "$socket" display-message -p -t relief '#{alternate_on} #{cursor_flag}'; }
pane_state() { echo "alternate screen, cursor shown: $(pane_flags)"; }

# tmux gives each colour its own sequence: a 24-bit foreground, a 24-bit background, a block.
picture_in_colour() {
    pane -e | grep -Eq $'\e\\[38;2;[0-9]+;[0-9]+;[0-9]+m\e\\[48;2;[0-9]+;[0-9]+;[0-9]+m[▀▄]'
}
source "$(dirname "$0")/tmux_picture.sh"
palette_picture() { pane -e | grep -Eq $'\e\\[38;5;[0-9]+m\e\\[48;5;[0-9]+m[▀▄]'; }
# The border around the picture is palette entry 0's colour, as a VGA monitor's overscan.
case $(basename "$program") in
    relief-one) border='77;36;32' ;;
    relief-two) border='16;48;24' ;;
    *) border='0;0;0' ;;
esac
# One row (from 0) with its colours, as tmux names them from the row's start.
row_of() { tmux -S "$socket" capture-pane -p -e -N -S "$1" -E "$1" -t relief; }
# The background the text leaves in use: tmux names each change of colour once.
last_background() { grep -oE '\[(48;[25];[0-9;]+|49)m' | tail -1; }
# The text $1 starts with exactly $2 blanks in the border's colour (whatever the foreground of
# a blank), and is nothing more when $3 is "alone".
starts_in_border() {
    local re=$'^((\e\\[[0-9;]*m)*)( +)'
    [[ ${3:-} == alone ]] && re+='$'
    [[ $1 =~ $re ]] && [[ ${#BASH_REMATCH[3]} -eq $2 ]] &&
        [[ $(last_background <<<"${BASH_REMATCH[1]}") == "[48;2;${border}m" ]]
}
# Row $1 is border from end to end, $2 cells.
border_row() { starts_in_border "$(row_of "$1")" "$2" alone; }
# Row $1 has $2 cells of border either side of the picture.
border_sides() {
    local text cells before
    text=$(row_of "$1")
    cells=$(printf '%*s' "$2" '')
    starts_in_border "$text" "$2" && [[ $text == *"$cells" ]] || return 1
    before=${text%"$cells"}
    [[ $before != *' ' && $(last_background <<<"$before") == "[48;2;${border}m" ]]
}
report_shown() { pane | grep -q '^average frames per second\( for part two\)\?: [0-9]*\.[0-9]\{6\}$'; }
stopped() { [[ $(ps -o stat= -p "$1") == T* ]]; }
flags_are() { [[ $(pane_flags) == "$1" ]]; }

# Without a terminal the host is refused with a reason, before anything is printed.
status=0
(cd "$work" && RELIEF_DISPLAY=terminal "$program" </dev/null >"$work/out" 2>"$work/err") || status=$?
[[ $status -eq 2 ]] || fail "without a terminal: exit status $status, expected 2"
grep -q '^relief: RELIEF_DISPLAY=terminal: ' "$work/err" || fail "without a terminal: no reason given"
[[ ! -s $work/out ]] || fail "without a terminal: the program ran"

start_pane
# Everything written into the pane, to look for graphics commands in at the end.
tmux -S "$socket" pipe-pane -O -t relief "cat >> '$work/pane_output'"
# The first run is a job of the shell itself, so that Ctrl+Z stops it alone; its status and the
# settings after it are taken after fg. The later runs go through a wrapper that gives their pid.
cat > "$work/run.sh" <<'SCRIPT'
sh -c 'echo $$ > pid; RELIEF_DISPLAY=terminal exec "$0"' "$1"
echo $? > "$2"
stty -g > "$3"
SCRIPT
keys "stty -g > before; RELIEF_DISPLAY=terminal '$program'" Enter

# The picture: coloured upper-half blocks on the alternate screen, cursor hidden.
wait_for "the picture" picture_in_colour
[[ $(pane_flags) == "1 0" ]] || fail "expected the alternate screen with the cursor hidden"
# The whole 100 x 40 pane holds a 100 x 38 picture from row 1 on, a row of border above and below.
wait_for "a 100 x 38 picture" picture_of 100 38 0 1
wait_for "the border above" border_row 0 100
wait_for "the border below" border_row 39 100
# The programs never ask for the mouse: the pane's mouse reports stay off.
[[ $(tmux -S "$socket" display-message -p -t relief '#{mouse_any_flag}#{mouse_sgr_flag}') == 00 ]] ||
    fail "mouse reports were turned on"

# A smaller terminal: the picture is redrawn to fit, 64 x 24 cells centred in 80 x 24, and the
# border is 8 cells either side.
tmux -S "$socket" resize-window -t relief -x 80 -y 24
wait_for "the picture redrawn at 80 x 24" picture_of 64 24 8 0
wait_for "the border beside the picture at 80 x 24" border_sides 9 8
tmux -S "$socket" resize-window -t relief -x 100 -y 40
wait_for "the picture redrawn at 100 x 40" picture_of 100 38 0 1
wait_for "the border above at 100 x 40" border_row 0 100

# Ctrl+Z: the shell gets the normal screen and its own settings back; fg takes the picture again.
keys C-z
wait_for "the job to stop" stopped_prompt
[[ $(pane_flags) == "0 1" ]] || fail "a stopped run still holds the alternate screen"
keys "stty -g > while_stopped; fg; echo \$? > status1; stty -g > after1" Enter
wait_for "the settings while stopped" file_there "$work/while_stopped"
cmp -s "$work/before" "$work/while_stopped" || fail "terminal settings differ while stopped"
wait_for "the picture after fg" picture_in_colour
[[ $(pane_flags) == "1 0" ]] || fail "fg did not bring the picture back"

# A key ends the run; the report is on the normal screen, on a line of its own.
keys x
# relief-two has a second timed part, ended by a second key.
if [[ $(basename "$program") == relief-two ]]; then sleep 0.5; keys x; fi
wait_for "the report" report_shown
[[ $(pane_flags) == "0 1" ]] || fail "the normal screen and cursor were not given back"
keys y
wait_for "the exit status" file_there "$work/status1"
[[ $(cat "$work/status1") == 0 ]] || fail "exit status $(cat "$work/status1"), expected 0"
wait_for "the settings after" file_there "$work/after1"
cmp -s "$work/before" "$work/after1" || fail "terminal settings changed by the run"
pane | grep -q '^initializing please wait\.\.\.\.*$' || fail "the progress line is not intact"

# A second run ended by SIGTERM in the middle, then a third by a crash signal.
keys clear Enter
rm -f "$work/pid"
keys "COLORTERM= sh run.sh '$program' status2 after2" Enter
wait_for "the pid" file_there "$work/pid"
# Without COLORTERM announcing 24 bits, the colours come from the 256-colour palette.
wait_for "the second picture, in 256 colours" palette_picture
# SIGTTIN and SIGTTOU (a background job touching the terminal) stop the run as Ctrl+Z does: the
# terminal is given back while it is stopped, and the picture comes back when it continues.
tty=$(tmux -S "$socket" display-message -p -t relief '#{pane_tty}')
for stop in TTIN TTOU; do
    kill -"$stop" "$(cat "$work/pid")"
    wait_for "the run to stop on SIG$stop" stopped "$(cat "$work/pid")"
    wait_for "the normal screen while stopped by SIG$stop" flags_are "0 1"
    [[ $(stty -g -F "$tty") == "$(cat "$work/before")" ]] ||
        fail "terminal settings differ while stopped by SIG$stop"
    kill -CONT "$(cat "$work/pid")"
    wait_for "the picture after SIG$stop" flags_are "1 0"
    wait_for "the picture redrawn after SIG$stop" palette_picture
done
kill -TERM "$(cat "$work/pid")"
wait_for "the second exit status" file_there "$work/status2"
[[ $(cat "$work/status2") == 143 ]] || fail "exit status $(cat "$work/status2"), expected 143"
wait_for "the settings after SIGTERM" file_there "$work/after2"
cmp -s "$work/before" "$work/after2" || fail "terminal settings changed by the killed run"
[[ $(pane_flags) == "0 1" ]] || fail "the killed run left the alternate screen or hid the cursor"

keys clear Enter
rm -f "$work/pid"
keys "sh run.sh '$program' status3 after3" Enter
wait_for "the pid" file_there "$work/pid"
wait_for "the third picture" picture_in_colour
kill -SEGV "$(cat "$work/pid")"
wait_for "the third exit status" file_there "$work/status3"
[[ $(cat "$work/status3") == 139 ]] || fail "exit status $(cat "$work/status3"), expected 139"
wait_for "the settings after SIGSEGV" file_there "$work/after3"
cmp -s "$work/before" "$work/after3" || fail "terminal settings changed by the crashed run"
[[ $(pane_flags) == "0 1" ]] || fail "the crashed run left the alternate screen or hid the cursor"

# The pane got the programs' pictures, and not one graphics command (ESC _ G).
grep -q $'\e\\[?1049h' "$work/pane_output" || fail "the pane's output was not recorded"
! grep -q $'\e_G' "$work/pane_output" || fail "a graphics command was written inside tmux"
echo "PASS"
