#pragma once
// Each benchmark's kernel timed together with its floor (bench/floor_loops.h) on the same core,
// one after the other in every iteration: the two then share whatever load the machine had over
// the whole repetition, and the reporter divides one by the other repetition by repetition. What
// it divides are the median times of the repetition's iterations: an iteration the system took
// the core away in moves a median no more than any other, where it moves a mean by all the time
// it lost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace relief::bench {

// The counters that hold a repetition's median iteration times, in ns.
inline constexpr const char* kKernelCounter = "kernel_median_ns";
inline constexpr const char* kFloorCounter = "floor_median_ns";

inline double median_of(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs kernel() and then floor() once an iteration, timing each alone; the kernel's time is the
// benchmark's (it is registered with UseManualTime), and both medians go into the counters.
// untimed() runs before them, outside the timing.
template <class Kernel, class Floor, class Untimed>
void time_with_floor(benchmark::State& state, Kernel&& kernel, Floor&& floor, Untimed&& untimed) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> kernel_ns;
    std::vector<double> floor_ns;
    for (auto _ : state) {
        untimed();
        const Clock::time_point start = Clock::now();
        kernel();
        benchmark::ClobberMemory();
        const Clock::time_point kernel_end = Clock::now();
        floor();
        benchmark::ClobberMemory();
        const Clock::time_point floor_end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(kernel_end - start).count());
        kernel_ns.push_back(std::chrono::duration<double, std::nano>(kernel_end - start).count());
        floor_ns.push_back(
            std::chrono::duration<double, std::nano>(floor_end - kernel_end).count());
    }
    if (kernel_ns.empty())
        return;
    state.counters[kKernelCounter] = median_of(kernel_ns);
    state.counters[kFloorCounter] = median_of(floor_ns);
}

template <class Kernel, class Floor>
void time_with_floor(benchmark::State& state, Kernel&& kernel, Floor&& floor) {
    time_with_floor(state, kernel, floor, [] {});
}

// A kernel without a floor, for its time alone.
template <class Kernel>
void time_alone(benchmark::State& state, Kernel&& kernel) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        kernel();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

}  // namespace relief::bench
