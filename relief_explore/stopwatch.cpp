/*
 * Supplies the real clock behind the Stopwatch interface, counted in nanoseconds and never running
 * backwards.
 */
#include "relief_explore/stopwatch.h"

#include <chrono>

namespace relief {

namespace {

class SteadyStopwatch final : public Stopwatch {
  public:
    int64_t now_ns() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

Stopwatch& steady_stopwatch() {
    // Created on the first call and shared by all later ones, so the reference stays valid.
    static SteadyStopwatch stopwatch;
    return stopwatch;
}

}  // namespace relief
