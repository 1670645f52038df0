#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace relief::bench {

namespace {

double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // With one repetition there is no aggregate; the single run is its own median.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (median || single)
            medians_.emplace_back(run.run_name.str(), nanoseconds(run));
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    const auto baseline = std::find_if(medians_.begin(), medians_.end(), [&](const auto& entry) {
        return entry.first == baseline_name_;
    });
    if (baseline == medians_.end() || baseline->second <= 0) {
        std::printf("\nno %s median to compare with\n", baseline_name_.c_str());
        return;
    }
    std::printf("\nmedian time as a multiple of %s (%.0f ns), and in microseconds\n",
                baseline_name_.c_str(), baseline->second);
    std::size_t width = 0;
    for (const auto& [name, time] : medians_)
        width = std::max(width, name.size());
    for (const auto& [name, time] : medians_) {
        std::printf("  %-*s %8.1f x %10.1f us\n", static_cast<int>(width), name.c_str(),
                    time / baseline->second, time / 1000);
    }
}

}  // namespace relief::bench
