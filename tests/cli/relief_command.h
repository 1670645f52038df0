#pragma once
// Running the relief command as a user would, in a folder of the user's, with a temporary folder
// of the test's own (TMPDIR) in which to look for what it leaves behind.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/end_to_end/run_binary.h"

namespace relief::testing {

// A run of the relief command in the user's folder, with a temporary folder of the test's own
// (TMPDIR) in which to look for what it leaves behind.
struct CommandRun {
    std::vector<std::string> arguments;
    std::filesystem::path standard_input = "/dev/null";  // a file, a FIFO
    std::filesystem::path standard_output;               // a file, or the run's own
    // Standard output is a pipe whose reader has gone, as in `relief ... | true`.
    bool standard_output_closed = false;
    int signal_to_relief = 0;
    bool kill_the_program = false;
    // As RunRequest's: the largest file relief and the program may write (a full disk).
    uint64_t file_size_limit = 0;
    std::vector<int> ignored_signals;
    // Set on top of the test's environment, from which every RELIEF_* variable is removed.
    Settings environment;
};

struct CommandResult {
    RunResult result;
    int left_in_temp = 0;
};

CommandRun command(std::vector<std::string> arguments);

// A standard output that cannot take what is written: a full disk (/dev/full), or a pipe whose
// reader has gone.
enum class FailingOutput { FullDisk, ClosedPipe };
CommandRun writing_into(CommandRun run, FailingOutput output);

// Runs relief to its end (at most 60 s) in folder.
CommandResult run_relief(const std::filesystem::path& folder, const CommandRun& run);

}  // namespace relief::testing
