#pragma once
// Each benchmark's kernel timed together with its floor (bench/floor_loops.h) on the same core,
// one after the other in every iteration: the two then share whatever load the machine had over
// the whole repetition, and the reporter divides one by the other repetition by repetition.

#include <benchmark/benchmark.h>

#include <chrono>

namespace relief::bench {

// The counter that holds a run's floor, the mean time of one iteration of the floor in ns.
inline constexpr const char* kFloorCounter = "floor_ns";

// Runs kernel() and then floor() once an iteration, timing each alone; the kernel's time is the
// benchmark's (it is registered with UseManualTime), the floor's mean goes into kFloorCounter.
// untimed() runs before them, outside the timing.
template <class Kernel, class Floor, class Untimed>
void time_with_floor(benchmark::State& state, Kernel&& kernel, Floor&& floor, Untimed&& untimed) {
    using Clock = std::chrono::steady_clock;
    double floor_ns = 0;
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
        floor_ns += std::chrono::duration<double, std::nano>(floor_end - kernel_end).count();
    }
    state.counters[kFloorCounter] = floor_ns / static_cast<double>(state.iterations());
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
