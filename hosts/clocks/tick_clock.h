#pragma once
// The programs' timer: a count that starts at 0 with the process and grows by one every
// 65536 / 1193182 seconds, as the PC's timer tick did. It never resets, so only a 2^32 wrap
// (after about 7.5 years) can come between two readings.

#include <chrono>
#include <cstdint>

namespace relief {

inline constexpr uint64_t kTimerHz = 1193182;     // the PC timer's input clock
inline constexpr uint64_t kTimerDivisor = 65536;  // one tick per full count

// Ticks in a span of steady-clock time, exactly floor(ns * 1193182 / 65536 / 1e9).
uint32_t ticks_in(std::chrono::nanoseconds elapsed);

// Ticks since the process started.
uint32_t process_ticks();

// When the process started, as near as static initialisation gets.
std::chrono::steady_clock::time_point process_start_time();

}  // namespace relief
