/*
 * Puts together a short text about the machine from the system's own reports and one small
 * measurement. The processor name comes from /proc/cpuinfo, the cores from the process's affinity
 * mask and the load from getloadavg. The copy cost is timed anew on each call, after the load is
 * read, so a call takes the time of a few thousand copies.
 */
#include "bench/machine_description.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "bench/bench_fixtures.h"
#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief::bench {

namespace {

std::string processor_model() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        // A result of 0 means the line starts with the key. The first such line answers for all
        // processors; from "model name : X" the text two past the colon, X, is kept.
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown processor";
}

// Lists the cores this process may run on, not all the machine has: "0,2" when it is pinned to
// those two.
std::string cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "?";
    std::string list;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &set))
            continue;
        if (!list.empty())
            list += ',';
        list += std::to_string(core);
    }
    return list;
}

// The median time of one 64000-byte memcpy between two blocks in the cache, in ns.
double memcpy_ns() {
    using Clock = std::chrono::steady_clock;
    constexpr int kSamples = 401;
    // Timing eight copies together spreads the cost of reading the clock over them.
    constexpr int kCopiesPerSample = 8;
    const Block source(kSurfaceBytes);
    const Block destination(kSurfaceBytes);
    std::memset(source.data(), 0x5A, kSurfaceBytes);
    std::vector<double> samples;
    for (int i = 0; i < kSamples; ++i) {
        // This untimed copy brings both blocks into the cache first; ClobberMemory keeps the
        // compiler from dropping copies nobody reads.
        std::memcpy(destination.data(), source.data(), kSurfaceBytes);
        benchmark::ClobberMemory();
        const Clock::time_point start = Clock::now();
        for (int copy = 0; copy < kCopiesPerSample; ++copy) {
            std::memcpy(destination.data(), source.data(), kSurfaceBytes);
            benchmark::ClobberMemory();
        }
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                          kCopiesPerSample);
    }
    // With 401 samples the middle one is index 200, and only that position needs to be in order.
    std::nth_element(samples.begin(), samples.begin() + kSamples / 2, samples.end());
    return samples[kSamples / 2];
}

}  // namespace

std::string machine_description() {
    double load = 0;
    // On failure load keeps its 0.
    getloadavg(&load, 1);
    std::string paths;
    for (const SimdTarget& target : available_simd_targets()) {
        if (!paths.empty())
            paths += ", ";
        paths += target.name;
    }
    const double copy_ns = memcpy_ns();
    char text[512];
    // The front target is read without a check, so the list must not be empty. A surface is 1000
    // lines of 64 bytes, so a copy of 1500 ns prints as 1.50 ns a line.
    std::snprintf(text, sizeof text,
                  "processor: %s; cores %s; load average %.1f\n"
                  "vector target a run takes: %s (paths here: %s)\n"
                  "64000-byte memcpy in the cache: %.0f ns, %.2f ns a 64-byte line\n",
                  processor_model().c_str(), cores().c_str(), load,
                  available_simd_targets().front().name.c_str(), paths.c_str(), copy_ns,
                  copy_ns / (kSurfaceBytes / 64.0));
    return text;
}

}  // namespace relief::bench
