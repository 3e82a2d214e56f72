#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/heat_map.h"

namespace {

using qor::figures::BarGroup;

// A year of monthly values, one group, value labels on: the planner's bars over a choice
// input and the series figure's short lists look like this. Target: under 10 us.
void BM_BarChartTwelveCategories(benchmark::State& state) {
    const std::vector<std::string> months = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    BarGroup group{"flows", {}};
    for (int i = 0; i < 12; ++i) group.values.emplace_back(1000.0 * std::sin(0.7 * i) + 250.5 * i);
    const std::vector<BarGroup> groups = {group};
    for (auto _ : state) {
        std::string body = qor::figures::bar_chart(months, groups, {}, "Month", "Cash flow (USD)", "npv = -21.04");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BarChartTwelveCategories);

// The largest matrix an output can be drawn from, with a label per row and column.
// Target: under 150 us.
void BM_HeatMapFortyByForty(benchmark::State& state) {
    std::vector<std::vector<double>> rows(40, std::vector<double>(40));
    std::vector<std::string> labels;
    for (int r = 0; r < 40; ++r) {
        labels.push_back("asset " + std::to_string(r + 1));
        for (int c = 0; c < 40; ++c) rows[r][c] = std::cos(0.3 * r - 0.2 * c) * (r + 1);
    }
    for (auto _ : state) {
        std::string body = qor::figures::heat_map(rows, labels, labels, "covariance");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_HeatMapFortyByForty);

}  // namespace
