#pragma once
// The console report of relief-bench, followed by a table of every benchmark's time as a
// multiple of the memcpy timed along with it (bench/paired_baseline.h): each repetition's own
// ratio, then per row their median and their spread (min-max), which says how far the machine
// let the figures be trusted.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace relief::bench {

// A row whose ratios spread wider than this, (max - min) / median, is marked as untrustworthy.
inline constexpr double kTrustedSpread = 0.15;

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Passes only the aggregates of repeated runs on to the console; takes every run's ratio.
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    struct Row {
        std::string name;
        int64_t family = 0;  // registration order: the order the table lists rows in
        int64_t instance = 0;
        std::vector<double> ratios;        // one per repetition
        std::vector<double> times_ns;      // one per repetition
        std::vector<double> baselines_ns;  // one per repetition
    };
    std::vector<Row> rows_;
};

}  // namespace relief::bench
