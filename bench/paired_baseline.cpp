#include "bench/paired_baseline.h"

#include <cstring>

#include "core/surface.h"

namespace relief::bench {

namespace {

constexpr int kCopiesPerSample = 4;

}  // namespace

PairedBaseline::PairedBaseline() : source_(kSurfaceBytes), destination_(kSurfaceBytes) {
    std::memset(source_.data(), 0x5A, kSurfaceBytes);
}

void PairedBaseline::sample() {
    using Clock = std::chrono::steady_clock;
    // The first copy only brings both blocks back into the cache, as they are for the rest.
    std::memcpy(destination_.data(), source_.data(), kSurfaceBytes);
    benchmark::ClobberMemory();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCopiesPerSample; ++i) {
        std::memcpy(destination_.data(), source_.data(), kSurfaceBytes);
        benchmark::ClobberMemory();
    }
    total_ns_ += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    copies_ += kCopiesPerSample;
}

double PairedBaseline::mean_ns() const {
    return copies_ == 0 ? 0 : total_ns_ / static_cast<double>(copies_);
}

}  // namespace relief::bench
