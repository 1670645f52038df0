#pragma once
// The explorer's clock for what a frame's work costs: nanoseconds from any fixed start. The
// programs' tick counter is far too coarse for it. Tests hand in a clock of their own.

#include <cstdint>

namespace relief {

class Stopwatch {
  public:
    virtual ~Stopwatch() = default;
    virtual int64_t now_ns() = 0;
};

// The machine's steady clock (read without a system call where the system maps it, as Linux
// does).
Stopwatch& steady_stopwatch();

}  // namespace relief
