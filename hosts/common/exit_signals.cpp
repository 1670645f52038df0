#include "hosts/common/exit_signals.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

#include "hosts/common/terminal_mode.h"

namespace relief {

namespace {

// Signal handlers can reach only static state.
volatile std::sig_atomic_t pending_signal = 0;
bool installed = false;

extern "C" void note_exit_signal(int signal_number) {
    if (pending_signal != 0) {
        restore_terminal_now();
        ::_exit(128 + signal_number);
    }
    pending_signal = signal_number;
}

}  // namespace

void install_exit_signal_handlers() {
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = note_exit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: blocking waits return and look at the flag
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(s, &action, nullptr);
}

int pending_exit_signal() { return pending_signal; }

}  // namespace relief
