// The one symbol the programs look up in the window module.

#include "hosts/window/window_host.h"

extern "C" const relief::HostEntry* relief_window_host_entry() {
    return &relief::kWindowHostEntry;
}
