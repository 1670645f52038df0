#pragma once
// Starting one of the programs under the relief command, for relief run and relief record: the
// program's binary, in its private folder, with its environment and the descriptors it is
// handed. Everything the child needs is made before the fork, so that after it the child makes
// only async-signal-safe calls.

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/program_environment.h"

namespace relief::cli {

// A descriptor of relief's that the program gets under another number (from == to: the same
// number, kept open across exec).
struct DescriptorMove {
    int from = -1;
    int to = -1;
};

struct ProgramLaunch {
    std::filesystem::path binary;
    // "one", "two", "three" or "explore"; argv[0] is relief-<program>
    std::string program;
    std::filesystem::path folder;      // the program's current folder
    Settings settings;                 // in place of the user's variables of those names
    std::vector<std::string> dropped;  // the user's variables the program does not get
    std::vector<DescriptorMove> descriptors;
    // Where a signal handler of relief's finds the program's id: set before any of relief's
    // signals is handled (nullptr: not needed).
    volatile sig_atomic_t* running = nullptr;
};

// The program's process id, or -1 with the reason. The command's signals wait, blocked, until
// the id is known; the program gets them with their default action (a signal ignored at
// relief's start stays ignored). A child that cannot enter the folder ends with status 126, one
// that cannot run the binary with 127.
pid_t launch_program(const ProgramLaunch& launch, std::string& error);

// Waits for the program's end, through interruptions by signals; its wait status.
int wait_for_program(pid_t program);

}  // namespace relief::cli
