#pragma once
// The console report of relief-bench, followed by a table of every benchmark's median time as a
// multiple of the memcpy's median: the figure that stays stable on a shared, noisy machine.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace relief::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::string baseline_name) : baseline_name_(std::move(baseline_name)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    std::string baseline_name_;
    std::vector<std::pair<std::string, double>> medians_;  // name, median real time in ns
};

}  // namespace relief::bench
