# The harness of the tmux tests, sourced by each: a private tmux server with one pane of known
# size running an interactive shell in a scratch folder that holds the relief.
#   source tmux_harness.sh PROGRAM RELIEF_FILE
# sets program, relief, work and socket. A test may define pane_state to name what fail shows
# beside the pane.

program=$(realpath "$1")
relief=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/relief-tmux-XXXXXX")
socket=$work/tmux.sock
export TERM=xterm-256color  # tmux wants one to start; the pane gets its own
unset TMUX

cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- pane ($(pane_state 2>/dev/null)):" >&2
    tmux -S "$socket" capture-pane -p -t relief 2>/dev/null | cut -c1-100 >&2 || true
    [[ -s $work/pid ]] && ps -o pid,stat,wchan:20,cmd -p "$(cat "$work/pid")" >&2
    exit 1
}

pane() { tmux -S "$socket" capture-pane -p -t relief "$@"; }
keys() { tmux -S "$socket" send-keys -t relief "$@"; }

# Waits up to 60 s for a command to succeed: a loaded machine running sanitizer builds side by
# side can take many seconds to get a full redraw through tmux.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 600); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

shell_ready() { pane | grep -q .; }
file_there() { [[ -s $1 ]]; }
stopped_prompt() { pane | grep -q 'Stopped'; }

cp "$relief" "$work/bumpmap.dat"

# The 100 x 40 pane with its shell, ready for commands, its prompt a bare "$ ".
start_pane() {
    tmux -S "$socket" -f /dev/null new-session -d -s relief -x 100 -y 40 \
        -e COLORTERM=truecolor -c "$work" "bash --norc --noprofile -i"
    wait_for "the shell" shell_ready
    keys "PS1='$ '" Enter
}
