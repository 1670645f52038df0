#pragma once
// The console report of relief-bench, with the machine above it (bench/machine_description.h),
// followed by the table of every row's kernel time beside its floor's (bench/paired_baseline.h):
// per row the median over the repetitions of each one's kernel / floor ratio, and that ratio's
// spread, the interquartile range over the median, which one spike in one repetition does not
// move. Rows without a floor show their time alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace relief::bench {

// A row whose ratios' interquartile range is more than this part of their median is marked as
// unsteady: the middle half of its repetitions disagreed, not one spike.
inline constexpr double kSteadySpread = 0.10;

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // floor_names: the floor of each kernel, by the first part of its rows' names.
    explicit RatioReporter(std::map<std::string, std::string> floor_names);

    bool ReportContext(const Context& context) override;
    // Passes only the aggregates of repeated runs on to the console; takes every run's times.
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    struct Row {
        std::string name;
        int64_t family = 0;  // registration order: the order the table lists rows in
        int64_t instance = 0;
        std::vector<double> times_ns;   // one per repetition: the median iteration where known
        std::vector<double> floors_ns;  // one per repetition, none for a row without a floor
    };
    std::map<std::string, std::string> floor_names_;
    std::string machine_;
    std::vector<Row> rows_;
};

}  // namespace relief::bench
