#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/paired_baseline.h"

namespace relief::bench {

namespace {

double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> aggregates;
    Row row;
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Aggregate) {
            aggregates.push_back(run);
            continue;
        }
        if (run.error_occurred)
            continue;
        row.name = run.run_name.str();
        row.family = run.family_index;
        row.instance = run.per_family_instance_index;
        // Every benchmark here is timed by hand; the suffix says nothing in this table.
        const std::string suffix = "/manual_time";
        if (row.name.ends_with(suffix))
            row.name.erase(row.name.size() - suffix.size());
        const auto baseline = run.counters.find(kBaselineCounter);
        if (baseline == run.counters.end() || baseline->second.value <= 0)
            continue;
        row.times_ns.push_back(nanoseconds(run));
        row.baselines_ns.push_back(baseline->second.value);
        row.ratios.push_back(row.times_ns.back() / row.baselines_ns.back());
    }
    ConsoleReporter::ReportRuns(aggregates.empty() ? runs : aggregates);
    if (!row.ratios.empty())
        rows_.push_back(std::move(row));
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    if (rows_.empty()) {
        std::printf("\nno run carried its memcpy baseline\n");
        return;
    }
    // Shuffled repetitions reach the reporter in no fixed order.
    std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return a.family != b.family ? a.family < b.family : a.instance < b.instance;
    });
    std::vector<double> baselines;
    std::size_t width = 0;
    for (const Row& row : rows_) {
        baselines.insert(baselines.end(), row.baselines_ns.begin(), row.baselines_ns.end());
        width = std::max(width, row.name.size());
    }
    std::printf(
        "\ntime as a multiple of a 64000-byte memcpy timed between the same repetition's "
        "iterations on the same core\n(memcpy %.0f ns, median over all repetitions): median, "
        "min-max and spread (max - min) / median\nof the per-repetition ratios, then the "
        "median time of one iteration\n",
        median(baselines));
    int untrusted = 0;
    for (const Row& row : rows_) {
        const double mid = median(row.ratios);
        const auto [low, high] = std::minmax_element(row.ratios.begin(), row.ratios.end());
        const double spread = (*high - *low) / mid;
        const bool trusted = spread <= kTrustedSpread;
        untrusted += trusted ? 0 : 1;
        std::printf("  %-*s %7.2f x  %7.2f - %-7.2f %5.1f %%%s %10.1f us\n",
                    static_cast<int>(width), row.name.c_str(), mid, *low, *high, spread * 100,
                    trusted ? " " : "*", median(row.times_ns) / 1000);
    }
    if (untrusted == 0) {
        std::printf("every row's spread is within %.0f %%\n", kTrustedSpread * 100);
    } else {
        std::printf(
            "SPREAD OVER %.0f %% in %d of %zu rows (marked *): the machine was too noisy "
            "for those ratios to be trusted\n",
            kTrustedSpread * 100, untrusted, rows_.size());
    }
}

}  // namespace relief::bench
