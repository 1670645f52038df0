/*
 * Keeps the latest frame samples in a ring and sums them up on request. add overwrites the oldest
 * once the ring is full; summary walks back from the newest to the edge of the time window, then
 * takes the frame rate and the medians from those samples alone. Samples must be added in order of
 * time, as the walk stops at the first one too old.
 */
#include "relief_explore/frame_costs.h"

#include <algorithm>

namespace relief {

namespace {

// The median of the first count values, which it reorders.
int64_t median(std::array<int64_t, FrameCosts::kCapacity>& values, std::size_t count) {
    // Needs a count of at least 1. An even count gives the lower middle: of 4 values, the second
    // smallest.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((count - 1) / 2);
    std::nth_element(values.begin(), middle, values.begin() + static_cast<std::ptrdiff_t>(count));
    return *middle;
}

}  // namespace

void FrameCosts::add(const FrameSample& sample) {
    samples_[next_] = sample;
    next_ = (next_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
}

CostSummary FrameCosts::summary(int64_t now_ns) const {
    CostSummary summary;
    // The frames within the window, newest first.
    std::size_t recent = 0;
    int64_t oldest = now_ns;
    int64_t newest = now_ns;
    for (; recent < count_; ++recent) {
        // kCapacity is added before subtracting so that the unsigned index cannot pass below zero
        // when next_ is 0.
        const FrameSample& sample = samples_[(next_ + kCapacity - 1 - recent) % kCapacity];
        if (now_ns - sample.at_ns > kWindowNs)
            break;
        if (recent == 0)
            newest = sample.at_ns;
        oldest = sample.at_ns;
    }
    // Frames are counted by the gaps between them: 61 samples over one second make 60 a second.
    // One sample, or equal times, leaves the rate unset.
    if (recent >= 2 && newest > oldest)
        summary.frames_per_second =
            static_cast<double>(recent - 1) * 1e9 / static_cast<double>(newest - oldest);

    std::array<int64_t, kCapacity> values{};
    const auto median_of = [&](auto part) -> std::optional<int64_t> {
        std::size_t n = 0;
        for (std::size_t i = 0; i < recent; ++i) {
            const FrameSample& sample = samples_[(next_ + kCapacity - 1 - i) % kCapacity];
            // A frame without this part is left out and not counted as 0; if no frame has it, the
            // result is empty.
            if (const std::optional<int64_t> value = part(sample))
                values[n++] = *value;
        }
        return n == 0 ? std::nullopt : std::optional<int64_t>(median(values, n));
    };
    for (std::size_t t = 0; t < summary.kernel_ns.size(); ++t)
        summary.kernel_ns[t] = median_of([t](const FrameSample& s) { return s.kernel_ns[t]; });
    summary.relief_ns = median_of([](const FrameSample& s) { return s.relief_ns; });
    summary.normal_map_ns = median_of([](const FrameSample& s) { return s.normal_map_ns; });
    summary.copy_ns =
        median_of([](const FrameSample& s) { return std::optional<int64_t>(s.copy_ns); });
    return summary;
}

}  // namespace relief
