#pragma once
// Work on hostile input done in a child process that the kernel holds to a budget: the memory
// it may take beyond what it shares with relief (RLIMIT_DATA), its processor time (RLIMIT_CPU)
// and no core file. Whatever the work does — a decoder that loops, takes gigabytes or crashes —
// relief gets its reply or a one-line reason, and goes on.
//
// The child is a fork of relief that runs the work and exits: it is started before relief has
// any thread, and writes nothing but its reply. Under AddressSanitizer, whose shadow memory
// counts as data, the memory limit is left off.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace relief::cli {

struct ContainedLimits {
    uint64_t data_bytes = 0;  // beyond what the child starts with
    int cpu_seconds = 0;
};

struct ContainedReply {
    bool completed = false;      // the work returned and its reply came back whole
    std::vector<uint8_t> reply;  // what the work returned
    std::string failure;         // otherwise: how the child ended ("used up its 9 s of ...")
};

// Runs work in the child and gives back what it returned (at most 1 MiB).
ContainedReply call_contained(const std::function<std::vector<uint8_t>()>& work,
                              const ContainedLimits& limits);

}  // namespace relief::cli
