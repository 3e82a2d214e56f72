#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/dispatch.h"

// The portfolio and risk procedures through the dispatcher on inputs the engine has already
// coerced (the checks, the solve, the re-solve and the residual), at the sizes the procedures
// meet at their largest: a 100-asset covariance matrix and 10,000 returns or prices. One
// request goes through `solve` end to end, its inputs typed as text.

namespace {

using qor::coerce::CoercedValue;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;
using qor::py::PyValue;

// A positive definite covariance matrix of n assets: variances 0.04 and more on the
// diagonal, covariances falling off with the distance between two assets.
CoercedValue covariance_of_assets(std::size_t n) {
    std::vector<std::vector<double>> rows(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const double apart = static_cast<double>(i > j ? i - j : j - i);
            rows[i][j] = i == j ? 0.04 + 0.001 * static_cast<double>(i) : 0.01 / (1.0 + apart);
        }
    }
    return CoercedValue::matrix(std::move(rows));
}

// n daily-sized returns that wander up and down.
std::vector<double> wandering_returns(std::size_t n) {
    std::vector<double> returns(n);
    for (std::size_t i = 0; i < n; ++i) returns[i] = 0.02 * std::sin(0.7 * static_cast<double>(i)) + 0.0003;
    return returns;
}

// n prices that rise and fall around 100.
std::vector<double> wandering_prices(std::size_t n) {
    std::vector<double> prices(n);
    for (std::size_t i = 0; i < n; ++i) prices[i] = 100.0 + 20.0 * std::sin(static_cast<double>(i) / 300.0) + 0.001 * static_cast<double>(i);
    return prices;
}

// Times the dispatcher once the inputs are known to be answered and re-checked exactly.
void time_dispatch(benchmark::State& state, std::string_view key, const CoercedInputs& inputs) {
    const ProcedureOutcome outcome = valmora::dispatch_native(key, inputs);
    if (outcome.kind() != ProcedureOutcome::Kind::outputs || outcome.residual() != 0.0) {
        state.SkipWithError((std::string(key) + " is not answered with a zero residual").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(valmora::dispatch_native(key, inputs));
}

void BM_Dispatch_GlobalMinVariance3(benchmark::State& state) {
    CoercedInputs inputs;
    inputs.emplace("covariance", CoercedValue::matrix({{0.04, 0.006, 0.01}, {0.006, 0.09, 0.02}, {0.01, 0.02, 0.0625}}));
    time_dispatch(state, "global_min_variance", inputs);
}
BENCHMARK(BM_Dispatch_GlobalMinVariance3)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_GlobalMinVariance100(benchmark::State& state) {
    CoercedInputs inputs;
    inputs.emplace("covariance", covariance_of_assets(100));
    time_dispatch(state, "global_min_variance", inputs);
}
BENCHMARK(BM_Dispatch_GlobalMinVariance100)->Unit(benchmark::kMillisecond);

void BM_Dispatch_HistoricalVar10000(benchmark::State& state) {
    CoercedInputs inputs;
    inputs.emplace("returns", CoercedValue::vector(wandering_returns(10000)));
    inputs.emplace("confidence", CoercedValue::number(0.99));
    time_dispatch(state, "historical_var", inputs);
}
BENCHMARK(BM_Dispatch_HistoricalVar10000)->Unit(benchmark::kMillisecond);

void BM_Dispatch_SharpeRatio10000(benchmark::State& state) {
    CoercedInputs inputs;
    inputs.emplace("returns", CoercedValue::vector(wandering_returns(10000)));
    inputs.emplace("risk_free", CoercedValue::number(0.0001));
    inputs.emplace("periods_per_year", CoercedValue::integer(252));
    time_dispatch(state, "sharpe_ratio", inputs);
}
BENCHMARK(BM_Dispatch_SharpeRatio10000)->Unit(benchmark::kMillisecond);

void BM_Dispatch_MaxDrawdown10000(benchmark::State& state) {
    CoercedInputs inputs;
    inputs.emplace("prices", CoercedValue::vector(wandering_prices(10000)));
    time_dispatch(state, "max_drawdown", inputs);
}
BENCHMARK(BM_Dispatch_MaxDrawdown10000)->Unit(benchmark::kMillisecond);

// The runtime services that the long series spend their time in, once each on the 10,000
// returns: the exactly rounded sum (sharpe_ratio takes six per answer, its solve and its
// re-solve three each) and the sort (historical_var takes two).
void BM_Runtime_Fsum10000(benchmark::State& state) {
    const std::vector<double> returns = wandering_returns(10000);
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::math_fsum(returns));
}
BENCHMARK(BM_Runtime_Fsum10000)->Unit(benchmark::kMicrosecond);

void BM_Runtime_Sorted10000(benchmark::State& state) {
    const PyValue returns = qor::py::make_float_list(wandering_returns(10000));
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::builtin_sorted(returns));
}
BENCHMARK(BM_Runtime_Sorted10000)->Unit(benchmark::kMicrosecond);

// The worked portfolio through the engine: reading the texts, coercion, dispatch and the
// judged answer.
void BM_SolvePortfolioReturnRisk(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    const std::vector<InputEntry> inputs = {{"weights", InputValue::text("0.6, 0.4")},
                                            {"expected_returns", InputValue::text("0.1, 0.15")},
                                            {"covariance", InputValue::text("[[0.04, 0.006], [0.006, 0.09]]")}};
    if (qor::engine::solve(pack, "portfolio_return_risk", inputs, std::nullopt).outcome != "SOLVED") {
        state.SkipWithError("portfolio_return_risk is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "portfolio_return_risk", inputs, std::nullopt));
}
BENCHMARK(BM_SolvePortfolioReturnRisk)->Unit(benchmark::kMicrosecond);

}  // namespace
