#pragma once
// What the frames of the last second cost: the medians of each technique's kernel time, of the
// living relief's step and of the normal map built again after it, of a 64000-byte copy timed
// beside them, and the frame rate. Fixed
// storage: nothing is allocated from frame to frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "relief_explore/technique.h"

namespace relief {

// One frame's times in nanoseconds; a part the frame did not run is nullopt.
struct FrameSample {
    int64_t at_ns = 0;  // when the frame's work began
    std::array<std::optional<int64_t>, kTechniqueCount> kernel_ns{};
    std::optional<int64_t> relief_ns;
    std::optional<int64_t> normal_map_ns;
    int64_t copy_ns = 0;
};

struct CostSummary {
    std::array<std::optional<int64_t>, kTechniqueCount> kernel_ns{};
    std::optional<int64_t> relief_ns;
    std::optional<int64_t> normal_map_ns;
    std::optional<int64_t> copy_ns;
    std::optional<double> frames_per_second;  // from two frames on
};

class FrameCosts {
  public:
    // The most frames a second is judged by: beyond this rate, the latest ones.
    static constexpr std::size_t kCapacity = 256;
    static constexpr int64_t kWindowNs = 1'000'000'000;

    void add(const FrameSample& sample);
    // The medians over the frames that began within the last second before now_ns (the lower
    // middle one of an even count), and the rate those frames came at.
    CostSummary summary(int64_t now_ns) const;

  private:
    std::array<FrameSample, kCapacity> samples_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace relief
