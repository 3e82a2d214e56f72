#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "dispatch_against_plain.h"
#include "plain_procedures.h"
#include "pymath/math_module.h"
#include "solving/dispatch.h"

// The microeconomic procedures on their worked examples, through the dispatcher on inputs the
// engine has already coerced (the checks, both solves and the residual) and through `solve`
// from the typed request; and the Herfindahl index and the Gini coefficient on 10,000 values,
// timed beside the same steps on plain doubles (a stable sort, exactly rounded sums), which
// must give the very same answer. The dispatcher's figure for the long lists includes taking
// fresh memory for them each call (the input list, the validated copy): on a machine where a
// first touch of a page is dear, that, not the solving, is most of it.

namespace {

using qor::coerce::CoercedValue;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;

struct WorkedExample {
    std::string_view key;
    std::vector<std::pair<std::string_view, double>> inputs;
};

const std::vector<WorkedExample>& worked_examples() {
    static const std::vector<WorkedExample> examples = {
        {"arc_price_elasticity", {{"price_1", 10}, {"quantity_1", 100}, {"price_2", 12}, {"quantity_2", 80}}},
        {"income_elasticity", {{"income_1", 40000}, {"quantity_1", 10}, {"income_2", 50000}, {"quantity_2", 13}}},
        {"cross_price_elasticity", {{"price_other_1", 2}, {"quantity_1", 100}, {"price_other_2", 2.5}, {"quantity_2", 120}}},
        {"point_elasticity", {{"demand_intercept", 100}, {"demand_slope", 2}, {"price", 20}}},
        {"market_equilibrium", {{"demand_intercept", 100}, {"demand_slope", 2}, {"supply_intercept", -20}, {"supply_slope", 4}}},
        {"per_unit_tax",
         {{"demand_intercept", 100}, {"demand_slope", 2}, {"supply_intercept", -20}, {"supply_slope", 4}, {"tax", 3}}},
        {"break_even", {{"fixed_costs", 10000}, {"price", 50}, {"variable_cost", 30}}},
        {"monopoly", {{"price_intercept", 100}, {"price_slope", 2}, {"marginal_cost", 20}}},
        {"cournot", {{"price_intercept", 100}, {"price_slope", 1}, {"cost_1", 10}, {"cost_2", 10}}},
        {"stackelberg", {{"price_intercept", 100}, {"price_slope", 1}, {"cost_leader", 10}, {"cost_follower", 10}}},
        {"cobb_douglas_demand", {{"alpha", 0.3}, {"beta", 0.7}, {"income", 1000}, {"price_x", 10}, {"price_y", 20}}},
    };
    return examples;
}

CoercedInputs coerced_inputs(const WorkedExample& example) {
    CoercedInputs inputs;
    for (const auto& [symbol, value] : example.inputs) inputs.emplace(std::string(symbol), CoercedValue::number(value));
    return inputs;
}

// The request as typed: each number as its shortest text.
std::vector<InputEntry> typed_inputs(const WorkedExample& example) {
    std::vector<InputEntry> inputs;
    for (const auto& [symbol, value] : example.inputs) {
        inputs.push_back({std::string(symbol), InputValue::text(dispatch_against_plain::typed_number(value))});
    }
    return inputs;
}

void BM_DispatchWorkedExample(benchmark::State& state) {
    const WorkedExample& example = worked_examples()[static_cast<std::size_t>(state.range(0))];
    dispatch_against_plain::time_dispatch(state, example.key, coerced_inputs(example));
}
BENCHMARK(BM_DispatchWorkedExample)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_SolveWorkedExample(benchmark::State& state) {
    const WorkedExample& example = worked_examples()[static_cast<std::size_t>(state.range(0))];
    dispatch_against_plain::time_solve(state, example.key, typed_inputs(example));
}
BENCHMARK(BM_SolveWorkedExample)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// ---- 10,000 shares or incomes ------------------------------------------------------------

constexpr std::size_t many = 10000;

// Uneven values with ties, in no order.
std::vector<double> spread_values() {
    std::vector<double> xs(many);
    for (std::size_t k = 0; k < many; ++k) xs[k] = static_cast<double>((k * 7919) % 1000) + 0.25;
    return xs;
}

double exact_sum(std::span<const double> xs) { return qor::py::math_fsum(xs)->as_float(); }

bool non_negative_with_positive_total(std::span<const double> xs) {
    double total = 0.0;
    for (const double x : xs) {
        if (!std::isfinite(x) || !(0.0 <= x)) return false;
        total += x;
    }
    return 0.0 < total;
}

struct Concentration {
    double hhi, hhi_fraction, cr4, equivalent_firms;
    bool operator==(const Concentration&) const = default;
};

std::optional<Concentration> herfindahl(std::span<const double> values) {
    if (values.empty() || !non_negative_with_positive_total(values)) return std::nullopt;
    const double total = exact_sum(values);
    std::vector<double> shares(values.begin(), values.end());
    for (double& s : shares) s /= total;
    std::vector<double> squares(shares.size());
    for (std::size_t k = 0; k < shares.size(); ++k) squares[k] = shares[k] * shares[k];
    const double fraction = exact_sum(squares);
    std::stable_sort(shares.begin(), shares.end());
    std::reverse(shares.begin(), shares.end());
    const double cr4 = 100 * exact_sum(std::span(shares).first(std::min<std::size_t>(4, shares.size())));
    return Concentration{10000 * fraction, fraction, cr4, 1 / fraction};
}

std::optional<double> gini(std::span<const double> values) {
    if (values.size() < 2 || !non_negative_with_positive_total(values)) return std::nullopt;
    std::vector<double> xs(values.begin(), values.end());
    std::stable_sort(xs.begin(), xs.end());
    const auto n = static_cast<std::int64_t>(xs.size());
    std::vector<double> terms(xs.size());
    for (std::int64_t i = 1; i <= n; ++i) terms[i - 1] = static_cast<double>(2 * i - n - 1) * xs[i - 1];
    return exact_sum(terms) / (static_cast<double>(n) * exact_sum(xs));
}

// Both solves and their comparison, as the dispatcher does them.
std::optional<plain_double::Checked> plain_herfindahl(std::span<const double> values) {
    const auto first = herfindahl(values);
    const auto again = herfindahl(values);
    if (!first || !again) return std::nullopt;
    return plain_double::Checked{first->hhi, *first == *again ? 0.0 : 1.0};
}

std::optional<plain_double::Checked> plain_gini(std::span<const double> values) {
    const auto first = gini(values);
    const auto again = gini(values);
    if (!first || !again) return std::nullopt;
    return plain_double::Checked{*first, *first == *again ? 0.0 : 1.0};
}

// The dispatcher on the list, then the plain steps as many times; "ns_each" and
// "plain_ns_each" are each whole call divided by the 10,000 values.
template <class Plain>
void time_list_against_plain(benchmark::State& state, std::string_view key, std::string_view symbol, Plain plain) {
    const std::vector<double> values = spread_values();
    CoercedInputs inputs;
    inputs.emplace(key == "herfindahl_index" ? "market_shares" : "incomes", CoercedValue::vector(values));
    dispatch_against_plain::time_against_plain(state, key, inputs, symbol, [&] { return plain(values); }, values.size());
}

void BM_DispatchHerfindahl10000(benchmark::State& state) {
    time_list_against_plain(state, "herfindahl_index", "hhi", plain_herfindahl);
}
BENCHMARK(BM_DispatchHerfindahl10000)->Unit(benchmark::kMillisecond);

void BM_DispatchGini10000(benchmark::State& state) { time_list_against_plain(state, "gini_coefficient", "gini", plain_gini); }
BENCHMARK(BM_DispatchGini10000)->Unit(benchmark::kMillisecond);

// The same lists typed as text and read by `solve`: the reading of 10,000 numbers included.
void time_list_solve(benchmark::State& state, std::string_view key, const char* symbol) {
    std::string text;
    for (const double x : spread_values()) text += (text.empty() ? "" : ", ") + std::to_string(x);
    dispatch_against_plain::time_solve(state, key, {{symbol, InputValue::text(text)}}, many);
}

void BM_SolveHerfindahl10000(benchmark::State& state) { time_list_solve(state, "herfindahl_index", "market_shares"); }
BENCHMARK(BM_SolveHerfindahl10000)->Unit(benchmark::kMillisecond);

void BM_SolveGini10000(benchmark::State& state) { time_list_solve(state, "gini_coefficient", "incomes"); }
BENCHMARK(BM_SolveGini10000)->Unit(benchmark::kMillisecond);

}  // namespace
