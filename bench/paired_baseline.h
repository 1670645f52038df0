#pragma once
// Each benchmark's kernel timed together with a 64000-byte memcpy on the same core, the copies
// interleaved with the kernel's iterations: the two then share whatever load the machine had
// over the whole repetition, and the reporter divides one by the other repetition by repetition.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

#include "bench/bench_fixtures.h"

namespace relief::bench {

// The counter that holds a run's baseline, the mean time of one 64000-byte memcpy in ns.
inline constexpr const char* kBaselineCounter = "memcpy_ns";

// The memcpys timed between a kernel's iterations.
class PairedBaseline {
  public:
    PairedBaseline();
    // Times a few copies, adding them to the mean.
    void sample();
    double mean_ns() const;

  private:
    Block source_;
    Block destination_;
    double total_ns_ = 0;
    long copies_ = 0;
};

// Runs kernel() once an iteration, timing it alone (the benchmark is registered with
// UseManualTime), with untimed() run just before it outside the timing; every few iterations
// the baseline's copies are timed in between, and their mean goes into kBaselineCounter.
template <class Kernel, class Untimed>
void time_with_paired_baseline(benchmark::State& state, Kernel&& kernel, Untimed&& untimed) {
    using Clock = std::chrono::steady_clock;
    constexpr std::size_t kIterationsPerSample = 8;
    PairedBaseline baseline;
    std::size_t iteration = 0;
    for (auto _ : state) {
        if (iteration++ % kIterationsPerSample == 0)
            baseline.sample();
        untimed();
        const Clock::time_point start = Clock::now();
        kernel();
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters[kBaselineCounter] = baseline.mean_ns();
}

template <class Kernel>
void time_with_paired_baseline(benchmark::State& state, Kernel&& kernel) {
    time_with_paired_baseline(state, kernel, [] {});
}

}  // namespace relief::bench
