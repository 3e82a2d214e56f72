/*
 * Measures the line chart drawing alone for a 41-point series, a 41-position sweep of npv over its
 * rate run through an evaluation budget, and the same 40 solves made one after another without the
 * sweep. The difference between the last two times is the sweep's own overhead. The sweep's inputs
 * come from a function-local static and its figure context is filled from one untimed solve.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/line_chart.h"
#include "figures/outputs.h"
#include "figures/sweep_plot.h"
#include "lib/model.h"
#include "num/float_text.h"

namespace {

using qor::figures::LineSeries;
using qor::figures::PointXY;

// The chart of a first sweep: one series of 41 points around the entered value, marked.
void BM_LineChart41PointsMarked(benchmark::State& state) {
    LineSeries series{"npv", {}};
    for (int i = 0; i <= 40; ++i) {
        // The rate steps by 0.15 / 40 = 0.00375, from 0.025 at i = 0 to 0.175 at i = 40.
        const double rate = 0.025 + i * 0.15 / 40;
        // The net present value of the flows -1000, 300, 400 and 500 at that rate, the same flows
        // npv_inputs gives.
        series.points.push_back(PointXY{rate, -1000 + 300 / (1 + rate) + 400 / std::pow(1 + rate, 2) + 500 / std::pow(1 + rate, 3)});
    }
    const std::vector<LineSeries> all = {series};
    // At rate 0.1 the flows give -1000 + 272.73 + 330.58 + 375.66 = -21.04, the entered value the
    // chart marks.
    const std::optional<PointXY> marker = PointXY{0.1, -21.036814425244188};
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The x range 0.025 to 0.175 matches the first and last points of the series.
        std::string body = qor::figures::line_chart(all, {}, 0.025, 0.175, "Discount rate per period (decimal)",
                                                    "Net present value", marker, "npv = -21.04 at rate = 0.1",
                                                    "npv = -21.04", false, false);
        // Recorded each iteration so the output size of the last drawing can be reported after
        // timing.
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LineChart41PointsMarked)->Unit(benchmark::kMicrosecond);

// The first sweep of npv's worked example over its rate: 41 positions, 40 of them solved
// through the budget. Compare with the same 40 solves made directly, below.
const std::vector<qor::coerce::InputEntry>& npv_inputs() {
    // Static so the entries are built once and the returned reference stays valid for every
    // caller.
    static const std::vector<qor::coerce::InputEntry> inputs = {
        {"rate", qor::coerce::InputValue::text("0.1")},
        {"cash_flows", qor::coerce::InputValue::text("-1000, 300, 400, 500")}};
    return inputs;
}

void BM_NpvSweep41(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    // Solved once before timing; its outcome is not checked, and its outputs seed the figure
    // context.
    const qor::engine::SolveAnswer answer = qor::engine::solve(pack, "npv", npv_inputs(), std::nullopt);
    qor::figures::FigureContext context;
    context.outputs = qor::figures::output_value(pack, "npv", answer);
    context.selectors = {{"npv", std::nullopt}};
    context.summary = "npv = -21.04";
    context.inputs = npv_inputs();
    qor::figures::Variation rate;
    rate.input_name = "rate";
    rate.label = "discount rate per period (decimal)";
    rate.value = 0.1;
    rate.selectors = context.selectors;
    for (auto _ : state) {
        // A new budget each iteration, so its evaluation count restarts and the check below refers
        // to this sweep alone.
        qor::figures::EvaluationBudget budget = qor::figures::start_budget(
            pack, "npv", std::nullopt, qor::figures::max_evaluations, std::nullopt, qor::figures::steady_clock());
        auto figure = qor::figures::sweep_plot(budget, context, rate, 41);
        // The entered rate 0.1 already has the answer computed above, so 41 positions need 40
        // evaluations.
        if (!figure || budget.evaluations != 40) state.SkipWithError("the sweep did not make 40 evaluations");
        benchmark::DoNotOptimize(figure);
    }
}
BENCHMARK(BM_NpvSweep41)->Unit(benchmark::kMicrosecond);

void BM_NpvFortyPlainSolves(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    std::vector<std::vector<qor::coerce::InputEntry>> requests;
    for (int i = 0; i <= 40; ++i) {
        // At i = 20 the rate is 0.025 + 20 x 0.00375 = 0.1, the entered rate, so 40 requests
        // remain.
        if (i == 20) continue;  // the entered rate
        const double rate = 0.025 + i * (0.175 - 0.025) / 40;
        // Each rate is turned into text so every request is read from text, like the rate in
        // npv_inputs.
        requests.push_back({{"rate", qor::coerce::InputValue::text(qor::num::float_repr(rate))},
                            {"cash_flows", qor::coerce::InputValue::text("-1000, 300, 400, 500")}});
    }
    for (auto _ : state) {
        // All 40 requests per iteration, so one iteration compares with one sweep above.
        for (const auto& inputs : requests) benchmark::DoNotOptimize(qor::engine::solve(pack, "npv", inputs, std::nullopt));
    }
}
BENCHMARK(BM_NpvFortyPlainSolves)->Unit(benchmark::kMicrosecond);

}  // namespace
