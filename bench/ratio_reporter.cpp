/*
 * Collects the repetitions of every benchmark while the console reporter prints as usual, then
 * adds a table of kernel times over floor times. ReportContext measures and prints the machine,
 * ReportRuns turns each batch of runs into one row, and Finalize sorts the rows and works out
 * ratios and spreads. Ratios depend on the two counters that time_with_floor sets and on a floor
 * name for the benchmark's family; rows lacking either show their time alone.
 */
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "bench/machine_description.h"
#include "bench/paired_baseline.h"

namespace relief::bench {

namespace {

// The multipliers are units per second, so a run of 2.5 in microseconds gives 2.5 x 1e9 / 1e6 =
// 2500 ns.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// The value at fraction q of the sorted values, between neighbours as a straight line.
double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    // The values must not be empty, or size() - 1 wraps round. For 10, 20, 30, 40 and q = 0.25 the
    // position is 0.75, which gives 10 + 10 x 0.75 = 17.5. The min below keeps the upper neighbour
    // in range at q = 1.
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

// An even count gives the mean of the middle two, where median_of takes the upper one: 25 against
// 30 for 10, 20, 30, 40.
double median(const std::vector<double>& values) {
    return quantile(values, 0.5);
}

std::string family_of(const std::string& name) {
    return name.substr(0, name.find('/'));
}

// Vector rows, the ones held to their floors, name a target other than the plain forms'.
bool is_vector_row(const std::string& name) {
    return name.find('/') != std::string::npos && name.find("/scalar") == std::string::npos;
}

}  // namespace

RatioReporter::RatioReporter(std::map<std::string, std::string> floor_names)
    : floor_names_(std::move(floor_names)) {}

bool RatioReporter::ReportContext(const Context& context) {
    // Kept as well as printed, so that Finalize repeats the same measurement above its table
    // instead of taking a new one after the load of the run.
    machine_ = machine_description();
    std::printf("%s", machine_.c_str());
    return ConsoleReporter::ReportContext(context);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> aggregates;
    Row row;
    for (const Run& run : runs) {
        // Aggregates are the library's own summaries of the repetitions; counting them in the row
        // would weigh those repetitions twice.
        if (run.run_type == Run::RT_Aggregate) {
            aggregates.push_back(run);
            continue;
        }
        if (run.error_occurred)
            continue;
        row.name = run.run_name.str();
        row.family = run.family_index;
        row.instance = run.per_family_instance_index;
        // The suffix of the rows timed by hand says nothing in this table.
        const std::string suffix = "/manual_time";
        if (row.name.ends_with(suffix))
            row.name.erase(row.name.size() - suffix.size());
        const auto kernel = run.counters.find(kKernelCounter);
        const auto floor = run.counters.find(kFloorCounter);
        // The two lists grow together only here. A run without both counters adds a time but no
        // floor, and Finalize recognises such a row by the unequal lengths.
        if (kernel != run.counters.end() && floor != run.counters.end()) {
            row.times_ns.push_back(kernel->second.value);
            row.floors_ns.push_back(floor->second.value);
        } else {
            row.times_ns.push_back(nanoseconds(run));
        }
    }
    // With aggregates present the console shows just those; otherwise it shows the single runs.
    ConsoleReporter::ReportRuns(aggregates.empty() ? runs : aggregates);
    if (!row.times_ns.empty())
        rows_.push_back(std::move(row));
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    // Shuffled repetitions reach the reporter in no fixed order.
    std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        // Family and then instance index restores the order of registration.
        return a.family != b.family ? a.family < b.family : a.instance < b.instance;
    });
    // The starting widths are those of the headings "row" and "floor".
    std::size_t name_width = 3;
    std::size_t floor_width = 5;
    for (const Row& row : rows_) {
        name_width = std::max(name_width, row.name.size());
        const auto floor = floor_names_.find(family_of(row.name));
        if (floor != floor_names_.end())
            floor_width = std::max(floor_width, floor->second.size());
    }
    std::printf(
        "\n%s\nEach kernel and its floor run one after the other in every iteration. A "
        "repetition's ratio divides the median\ntimes of its iterations; kernel / floor is the "
        "median of the repetitions' ratios, spread their\ninterquartile range over that median "
        "(* over %.0f %%), the times medians over the repetitions.\n\n",
        machine_.c_str(), kSteadySpread * 100);
    std::printf("  %-*s %10s  %-*s %10s %13s %7s\n", static_cast<int>(name_width), "row",
                "kernel us", static_cast<int>(floor_width), "floor", "floor us", "kernel/floor",
                "spread");
    int unsteady = 0;
    double worst = 0;
    std::string worst_row;
    for (const Row& row : rows_) {
        const double kernel_us = median(row.times_ns) / 1000;
        const auto floor = floor_names_.find(family_of(row.name));
        if (row.floors_ns.size() != row.times_ns.size() || floor == floor_names_.end()) {
            std::printf("  %-*s %10.2f\n", static_cast<int>(name_width), row.name.c_str(),
                        kernel_us);
            continue;
        }
        std::vector<double> ratios;
        // Dividing within a repetition cancels load that both halves shared: kernels of 30 and 60
        // over floors of 10 and 20 both give 3.
        for (std::size_t i = 0; i < row.times_ns.size(); ++i)
            ratios.push_back(row.times_ns[i] / row.floors_ns[i]);
        const double ratio = median(ratios);
        // Ratios of 2, 3 and 4 have quartiles 2.5 and 3.5, so the spread is 1 / 3, printed as 33.3
        // %.
        const double spread = (quantile(ratios, 0.75) - quantile(ratios, 0.25)) / ratio;
        const bool steady = spread <= kSteadySpread;
        unsteady += steady ? 0 : 1;
        // Plain forms are left out of the highest ratio, though their spread still counts as
        // steady or not.
        if (is_vector_row(row.name) && ratio > worst) {
            worst = ratio;
            worst_row = row.name;
        }
        std::printf("  %-*s %10.2f  %-*s %10.2f %11.2f x %5.1f %%%s\n",
                    static_cast<int>(name_width), row.name.c_str(), kernel_us,
                    static_cast<int>(floor_width), floor->second.c_str(),
                    median(row.floors_ns) / 1000, ratio, spread * 100, steady ? "" : "*");
    }
    // The name stays empty when no vector row had a floor, and the line is then left out.
    if (!worst_row.empty())
        std::printf("\nhighest kernel / floor of a vector row: %.2f x (%s)\n", worst,
                    worst_row.c_str());
    if (unsteady == 0) {
        std::printf("every row's spread is within %.0f %%\n", kSteadySpread * 100);
    } else {
        std::printf(
            "SPREAD OVER %.0f %% in %d rows (marked *): the middle half of their repetitions "
            "disagreed, so the machine was too busy for those ratios\n",
            kSteadySpread * 100, unsteady);
    }
}

}  // namespace relief::bench
