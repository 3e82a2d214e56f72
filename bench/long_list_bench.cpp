#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "dispatch_against_plain.h"

// The two return-list procedures on a million items through the dispatcher, each beside the
// same steps on plain doubles: on a list this long, what is left between the two is what the
// runtime's values cost per item, copies of the list included.

namespace {

using qor::coerce::CoercedValue;
using qor::engine::CoercedInputs;

constexpr std::size_t million = 1'000'000;
constexpr double confidence = 0.99;
constexpr double portfolio_value = 1'000'000.0;

// Daily-sized returns that wander up and down without repeating.
std::vector<double> wandering_returns() {
    std::vector<double> returns(million);
    for (std::size_t i = 0; i < million; ++i) {
        const double t = static_cast<double>(i);
        returns[i] = 0.02 * std::sin(0.7 * t) + 0.01 * std::sin(0.013 * t) + 0.0003;
    }
    return returns;
}

// Prices that rise and fall around 100.
std::vector<double> wandering_prices() {
    std::vector<double> prices(million);
    for (std::size_t i = 0; i < million; ++i) {
        const double t = static_cast<double>(i);
        prices[i] = 100.0 + 20.0 * std::sin(t / 3000.0) + 5.0 * std::sin(t / 7.0) + 0.00001 * t;
    }
    return prices;
}

void BM_LongList_HistoricalVarMillion(benchmark::State& state) {
    const std::vector<double> returns = wandering_returns();
    CoercedInputs inputs;
    inputs.emplace("returns", CoercedValue::vector(returns));
    inputs.emplace("confidence", CoercedValue::number(confidence));
    inputs.emplace("portfolio_value", CoercedValue::number(portfolio_value));
    dispatch_against_plain::time_against_plain(
        state, "historical_var", inputs, "var",
        [&] { return plain_double::historical_var(returns, confidence, portfolio_value); }, million);
}
BENCHMARK(BM_LongList_HistoricalVarMillion)->Unit(benchmark::kMillisecond);

void BM_LongList_MaxDrawdownMillion(benchmark::State& state) {
    const std::vector<double> prices = wandering_prices();
    CoercedInputs inputs;
    inputs.emplace("prices", CoercedValue::vector(prices));
    dispatch_against_plain::time_against_plain(state, "max_drawdown", inputs, "max_drawdown",
                                               [&] { return plain_double::max_drawdown(prices); }, million);
}
BENCHMARK(BM_LongList_MaxDrawdownMillion)->Unit(benchmark::kMillisecond);

}  // namespace
