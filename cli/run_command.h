#pragma once
// relief run: one of the programs on a relief, in a private folder of its own.
//
// The relief (a 64000-byte relief file, a picture imported on the fly, or the default relief)
// is written as the only file of a new folder made with mkdtemp; the program runs there, its
// options turned into RELIEF_* settings on top of the user's environment, and the folder is
// removed when it ends. The program's exit status is relief's; a program ended by a signal
// ends relief by the same signal. SIGINT, SIGTERM and SIGHUP sent to relief are passed on to
// the program (a Ctrl+C from the terminal reaches both already and is not sent twice). The
// terminal is the program's while it runs: relief itself never changes its mode.

#include <filesystem>
#include <string>

#include "cli/import/import_core.h"
#include "cli/program_environment.h"

namespace relief::cli {

struct RunRequest {
    std::string program;            // "one", "two", "three", or "explore" (relief explore)
    std::filesystem::path relief;   // the default relief when empty
    ImportOptions import;           // for a picture as the relief
    std::string display;            // RELIEF_DISPLAY when not empty
    std::string keys;               // RELIEF_KEYS when not empty
    std::filesystem::path capture;  // RELIEF_CAPTURE, made absolute, when not empty
    std::string pace;               // RELIEF_PACE when not empty
    bool fullscreen = false;        // RELIEF_FULLSCREEN=1
};

// The RELIEF_* settings a request stands for, relative paths made absolute against the current
// folder.
Settings settings_of(const RunRequest& request);

// Runs the program to its end and returns its exit status; re-raises the signal that ended it.
// A failure before the program starts is one line on standard error and status 2.
int relief_run(const RunRequest& request);

}  // namespace relief::cli
