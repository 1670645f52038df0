#pragma once
// Running a real program binary to its end the way a user would, for end-to-end tests: in a
// folder of its own, with chosen RELIEF_* settings, no controlling terminal, its output captured.
// A run's folder is usually a TempFolder and its captures are PNG files, so both come with it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/end_to_end/png_file.h"
#include "tests/end_to_end/spawn.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {

struct RunRequest {
    std::string binary;
    std::vector<std::string> arguments;  // after the binary's own name
    std::filesystem::path folder;
    // Set on top of the test's environment, from which every RELIEF_* variable is removed.
    Settings environment;
    std::string standard_input;  // what the program reads on standard input, then end of file
    // Standard output is a pipe whose reader has gone, as in `program | true`.
    bool standard_output_closed = false;
    // Standard output goes to this file instead of being captured (/dev/full, say).
    std::filesystem::path standard_output_file;
    std::chrono::seconds timeout{60};
    // When set, this signal is sent to the program once signal_after has passed.
    int send_signal = 0;
    std::chrono::milliseconds signal_after{0};
    // As SpawnRequest's: standard descriptors closed, signals ignored from the start.
    std::vector<int> closed_descriptors;
    std::vector<int> ignored_signals;
    // When not 0, the largest file the program may write, in bytes (RLIMIT_FSIZE): a disk that
    // fills up, without a disk of that size.
    uint64_t file_size_limit = 0;
};

RunResult run_binary(const RunRequest& request);

}  // namespace relief::testing
