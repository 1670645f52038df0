#pragma once
// The memcpy every benchmark times just before its own kernel, on the same core: the two then
// share whatever load the machine had at that moment, and the reporter divides one by the other
// repetition by repetition.

#include <benchmark/benchmark.h>

namespace relief::bench {

// The counter that holds a run's baseline, the mean time of one 64000-byte memcpy in ns.
inline constexpr const char* kBaselineCounter = "memcpy_ns";

// Times 64000-byte memcpys for about 10 ms and records their mean in state's kBaselineCounter.
// Called before the timed loop, so its time is not the kernel's.
void time_paired_baseline(benchmark::State& state);

}  // namespace relief::bench
