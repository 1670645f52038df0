#pragma once
// Starting a program binary as a child process, as the end-to-end tests run the programs: in a
// folder of its own, in a session without a controlling terminal (so the progress dots go to
// standard output, as in CI), its standard streams on files, with exactly the environment it
// is given; and waiting for it to end within a time limit.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace relief::testing {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The test's own environment without the entries that start with one of the prefixes (a name
// and its '=' for one variable, "RELIEF_" for a family), then the settings, as NAME=value.
std::vector<std::string> child_environment(const std::vector<std::string>& removed_prefixes,
                                           const Settings& settings);

struct SpawnRequest {
    std::string binary;
    std::vector<std::string> arguments;     // after the binary's own name
    std::filesystem::path folder;           // the working folder
    std::vector<std::string> environment;   // the whole environment, NAME=value
    std::filesystem::path standard_input;   // read from this file
    std::filesystem::path standard_output;  // written to this file, created or emptied
    int standard_output_descriptor = -1;    // when not -1, used instead of standard_output
    std::filesystem::path standard_error;   // as standard_output
    // When not -1, a terminal (a pty's follower side) that becomes the program's controlling
    // terminal and all three of its standard streams; the paths above are not used then.
    int terminal_descriptor = -1;
    // Standard descriptors the program starts without, as a careless parent may leave them.
    std::vector<int> closed_descriptors;
    // Signals the program starts with ignored, as under nohup.
    std::vector<int> ignored_signals;
    // When not 0, RLIMIT_FSIZE for the program, in bytes.
    uint64_t file_size_limit = 0;
};

// Forks and runs the binary. The child ends with status 126 when a stream or the folder cannot
// be set up and 127 when the binary cannot be run. Only the three standard streams reach the
// program, so a descriptor the caller keeps open elsewhere is not inherited.
pid_t spawn(const SpawnRequest& request);

struct RunResult {
    int exit_status = -1;  // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, or 0
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

// Waits for the child to end and fills in how it ended (not its output). Past the timeout it is
// killed and timed_out is set; a send_signal other than 0 is sent once, after signal_after.
RunResult wait_for_end(pid_t child, std::chrono::milliseconds timeout, int send_signal = 0,
                       std::chrono::milliseconds signal_after = {});

}  // namespace relief::testing
