#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/line_chart.h"

namespace {

using qor::figures::LineSeries;
using qor::figures::PointXY;

// The chart of a first sweep: one series of 41 points around the entered value, marked.
void BM_LineChart41PointsMarked(benchmark::State& state) {
    LineSeries series{"npv", {}};
    for (int i = 0; i <= 40; ++i) {
        const double rate = 0.025 + i * 0.15 / 40;
        series.points.push_back(PointXY{rate, -1000 + 300 / (1 + rate) + 400 / std::pow(1 + rate, 2) + 500 / std::pow(1 + rate, 3)});
    }
    const std::vector<LineSeries> all = {series};
    const std::optional<PointXY> marker = PointXY{0.1, -21.036814425244188};
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string body = qor::figures::line_chart(all, {}, 0.025, 0.175, "Discount rate per period (decimal)",
                                                    "Net present value", marker, "npv = -21.04 at rate = 0.1",
                                                    "npv = -21.04", false, false);
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LineChart41PointsMarked)->Unit(benchmark::kMicrosecond);

}  // namespace
