// Exit signals in the browser build: a page has no signals, so nothing is installed, none is
// ever pending and the page never stops and continues. A run in a page ends by its own last key, or
// with the page.

#include "hosts/process/exit_signals.h"

namespace relief {

void install_exit_signal_handlers() {}

void call_on_continue(void (*)()) {}

int pending_exit_signal() {
    return 0;
}

}  // namespace relief
