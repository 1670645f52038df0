#include "bench/paired_baseline.h"

#include <chrono>
#include <cstring>

#include "bench/bench_fixtures.h"
#include "core/surface.h"

namespace relief::bench {

namespace {

constexpr auto kBaselineDuration = std::chrono::milliseconds(10);
constexpr int kCopiesPerCheck = 64;

}  // namespace

void time_paired_baseline(benchmark::State& state) {
    const Block source(kSurfaceBytes);
    const Block destination(kSurfaceBytes);
    std::memset(source.data(), 0x5A, kSurfaceBytes);
    // Both blocks into the cache first, as the kernels' blocks are after their first frame.
    for (int i = 0; i < kCopiesPerCheck; ++i) {
        std::memcpy(destination.data(), source.data(), kSurfaceBytes);
        benchmark::ClobberMemory();
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    long copies = 0;
    while (now - start < kBaselineDuration) {
        for (int i = 0; i < kCopiesPerCheck; ++i) {
            std::memcpy(destination.data(), source.data(), kSurfaceBytes);
            benchmark::ClobberMemory();
        }
        copies += kCopiesPerCheck;
        now = Clock::now();
    }
    const double elapsed_ns = std::chrono::duration<double, std::nano>(now - start).count();
    state.counters[kBaselineCounter] = elapsed_ns / static_cast<double>(copies);
}

}  // namespace relief::bench
