/*
 * Worked examples are kept as tables of numbers and turned either into coerced inputs for the
 * dispatcher or into typed text for solve. The large-basket benchmarks build four deterministic
 * 1,000-item lists, or 10,000 price levels, and hand them to time_against_plain with a
 * plain-double lambda and an item count. Each plain function repeats the dispatcher's validation
 * and computes every quantity, passing those it does not return to plain_double::forget. checked
 * runs each plain function twice.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "dispatch_against_plain.h"
#include "plain_procedures.h"
#include "pymath/math_module.h"
#include "solving/dispatch.h"

// The macroeconomic procedures on their worked examples, through the dispatcher on inputs the
// engine has already coerced (the checks, both solves and the residual) and through `solve`
// from the typed request; and the price indices and the GDP deflator on 1,000 goods and the
// inflation of 10,000 price levels, timed beside the same steps on plain doubles (the same
// checks, exactly rounded basket costs, the same order of operations), which must give the
// very same answer.

namespace {

using qor::coerce::CoercedValue;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;

// One input of a worked example: a number, or a list of numbers.
struct ExampleInput {
    std::string_view symbol;
    std::vector<double> values;
    // When false, only values.front() is read, as a single number, and any further values are
    // ignored.
    bool list = false;
};

struct WorkedExample {
    std::string_view key;
    std::vector<ExampleInput> inputs;
};

const std::vector<WorkedExample>& worked_examples() {
    // The order fixes the benchmark argument: DenseRange(0, 5) runs indices 0 through 5, one per
    // entry, so adding an entry means widening the range.
    static const std::vector<WorkedExample> examples = {
        {"price_indices",
         {{"base_prices", {2, 5}, true},
          {"base_quantities", {100, 50}, true},
          {"current_prices", {3, 6}, true},
          {"current_quantities", {150, 40}, true}}},
        {"gdp_deflator",
         {{"base_prices", {2, 5}, true},
          {"base_quantities", {100, 50}, true},
          {"current_prices", {3, 6}, true},
          {"current_quantities", {120, 60}, true}}},
        {"inflation_adjustment", {{"price_levels", {100, 103, 107.12}, true}, {"amount", {1000}}}},
        {"spending_multiplier", {{"mpc", {0.8}}, {"tax_rate", {0.25}}, {"import_propensity", {0.1}}, {"spending_change", {100}}}},
        {"money_multiplier", {{"reserve_ratio", {0.1}}, {"currency_ratio", {0.2}}, {"monetary_base", {1000}}}},
        {"solow_steady_state", {{"saving_rate", {0.2}}, {"population_growth", {0.01}}, {"depreciation", {0.05}}, {"alpha", {0.3}}}},
    };
    return examples;
}

CoercedInputs coerced_inputs(const WorkedExample& example) {
    CoercedInputs inputs;
    for (const ExampleInput& input : example.inputs) {
        // Number inputs need at least one value, since front() is read.
        inputs.emplace(std::string(input.symbol),
                       input.list ? CoercedValue::vector(input.values) : CoercedValue::number(input.values.front()));
    }
    return inputs;
}

// The request as typed: each number as its shortest text, a list as "2, 5".
std::vector<InputEntry> typed_inputs(const WorkedExample& example) {
    std::vector<InputEntry> inputs;
    for (const ExampleInput& input : example.inputs) {
        std::string text;
        // Joins the values with ", " after the first one, so {2, 5} becomes the text of 2, then ",
        // ", then the text of 5.
        for (const double x : input.values) text += (text.empty() ? "" : ", ") + dispatch_against_plain::typed_number(x);
        inputs.push_back({std::string(input.symbol), InputValue::text(text)});
    }
    return inputs;
}

void BM_DispatchMacroWorkedExample(benchmark::State& state) {
    // The range argument indexes the table directly, so it must be below the table's size.
    const WorkedExample& example = worked_examples()[static_cast<std::size_t>(state.range(0))];
    dispatch_against_plain::time_dispatch(state, example.key, coerced_inputs(example));
}
BENCHMARK(BM_DispatchMacroWorkedExample)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_SolveMacroWorkedExample(benchmark::State& state) {
    const WorkedExample& example = worked_examples()[static_cast<std::size_t>(state.range(0))];
    dispatch_against_plain::time_solve(state, example.key, typed_inputs(example));
}
BENCHMARK(BM_SolveMacroWorkedExample)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// ---- 1,000 goods and 10,000 price levels ---------------------------------------------------

constexpr std::size_t goods = 1000;
constexpr std::size_t levels = 10000;

std::vector<double> spread(std::size_t count, std::size_t stride, double offset) {
    std::vector<double> xs(count);
    // Value k is (k * stride) mod 1000 hundredths plus offset. For example, stride 7919, offset
    // 0.5 and k = 1 give 919 * 0.01 + 0.5 = 9.69. Every value lies in [offset, offset + 9.99].
    for (std::size_t k = 0; k < count; ++k) xs[k] = static_cast<double>((k * stride) % 1000) * 0.01 + offset;
    return xs;
}

struct Years {
    // Base quantities start at offset 0, so some are zero, which valid allows. The other three
    // lists are strictly positive.
    std::vector<double> p0 = spread(goods, 7919, 0.5), q0 = spread(goods, 104729, 0.0), p1 = spread(goods, 1299709, 0.75),
                        q1 = spread(goods, 15485863, 1.0);
};

// Runs the runtime's math_fsum on plain doubles, so each sum is exactly rounded. It assumes a
// result is always present.
double exact_sum(std::span<const double> xs) { return qor::py::math_fsum(xs)->as_float(); }

double cost(std::span<const double> prices, std::span<const double> quantities) {
    std::vector<double> products(prices.size());
    // Each product is rounded once and the products are then summed exactly, so the order of the
    // goods does not change the cost.
    for (std::size_t k = 0; k < prices.size(); ++k) products[k] = prices[k] * quantities[k];
    return exact_sum(products);
}

bool valid(const Years& y) {
    const std::size_t n = y.p0.size();
    if (n == 0 || y.q0.size() != n || y.p1.size() != n || y.q1.size() != n) return false;
    for (const auto* list : {&y.p0, &y.q0, &y.p1, &y.q1}) {
        for (const double x : *list) {
            if (!std::isfinite(x)) return false;
        }
    }
    for (const auto* prices : {&y.p0, &y.p1}) {
        for (const double p : *prices) {
            // Written as !(0 < p) so that a NaN would also fail, although the finiteness pass has
            // already rejected NaNs.
            if (!(0.0 < p)) return false;
        }
    }
    for (const auto* quantities : {&y.q0, &y.q1}) {
        for (const double q : *quantities) {
            if (!(0.0 <= q)) return false;
        }
    }
    // Single quantities may be zero, but each year's total must be positive.
    return 0.0 < exact_sum(y.q0) && 0.0 < exact_sum(y.q1);
}

std::optional<double> laspeyres(const Years& y) {
    if (!valid(y)) return std::nullopt;
    // l weights current over base prices by base quantities, and p does the same with current
    // quantities. f, their geometric mean, is computed and passed to forget, and only l is
    // returned.
    const double l = 100 * cost(y.p1, y.q0) / cost(y.p0, y.q0);
    const double p = 100 * cost(y.p1, y.q1) / cost(y.p0, y.q1);
    double f = std::sqrt(l * p);
    plain_double::forget(f);
    return l;
}

std::optional<double> deflator(const Years& y) {
    if (!valid(y)) return std::nullopt;
    const double nominal = cost(y.p1, y.q1), real = cost(y.p0, y.q1), base = cost(y.p0, y.q0);
    // With the worked example, nominal = 3*120 + 6*60 = 720 and real = 2*120 + 5*60 = 540, so d =
    // 133.33. Inflation and growth are computed only to be forgotten.
    const double d = 100 * nominal / real;
    double inflation = d / 100 - 1, growth = real / base - 1;
    plain_double::forget(inflation, growth);
    return d;
}

std::optional<double> average_inflation(std::span<const double> ps) {
    // Fewer than two levels leaves no period to average over.
    if (ps.size() < 2) return std::nullopt;
    for (const double p : ps) {
        if (!std::isfinite(p) || !(0.0 < p)) return std::nullopt;
    }
    // n counts periods, one fewer than the levels. For 100, 103, 107.12, n = 2 and the result is
    // (107.12 / 100)^(1/2) - 1, about 0.035.
    const double n = static_cast<double>(ps.size() - 1);
    double total = ps.back() / ps.front() - 1, real_value = 1000 * ps.front() / ps.back();
    plain_double::forget(total, real_value);
    return std::pow(ps.back() / ps.front(), 1 / n) - 1;
}

// Both solves and their comparison, as the dispatcher does them.
template <class Solve, class Input>
std::optional<plain_double::Checked> checked(Solve solve, const Input& input) {
    const auto first = solve(input);
    const auto again = solve(input);
    if (!first || !again) return std::nullopt;
    // If either run fails, the result is nullopt. The second field is 0.0 when both runs agree
    // exactly and 1.0 otherwise.
    return plain_double::Checked{*first, *first == *again ? 0.0 : 1.0};
}

CoercedInputs basket_inputs(const Years& y) {
    CoercedInputs inputs;
    inputs.emplace("base_prices", CoercedValue::vector(y.p0));
    inputs.emplace("base_quantities", CoercedValue::vector(y.q0));
    inputs.emplace("current_prices", CoercedValue::vector(y.p1));
    inputs.emplace("current_quantities", CoercedValue::vector(y.q1));
    return inputs;
}

void BM_DispatchPriceIndices1000(benchmark::State& state) {
    // Years is built inside the benchmark, and the lambda captures it by reference, so it lives as
    // long as the timing call.
    const Years y;
    dispatch_against_plain::time_against_plain(state, "price_indices", basket_inputs(y), "laspeyres",
                                               [&] { return checked(laspeyres, y); }, goods);
}
BENCHMARK(BM_DispatchPriceIndices1000)->Unit(benchmark::kMicrosecond);

void BM_DispatchGdpDeflator1000(benchmark::State& state) {
    const Years y;
    dispatch_against_plain::time_against_plain(state, "gdp_deflator", basket_inputs(y), "deflator",
                                               [&] { return checked(deflator, y); }, goods);
}
BENCHMARK(BM_DispatchGdpDeflator1000)->Unit(benchmark::kMicrosecond);

std::vector<double> price_levels() {
    std::vector<double> ps(levels);
    // Levels run from 100 to 224.875 in steps of 0.125, all positive and finite, so
    // average_inflation accepts them. For example, k = 1 gives 100 + 919 * 0.125 = 214.875.
    for (std::size_t k = 0; k < levels; ++k) ps[k] = 100.0 + static_cast<double>((k * 7919) % 1000) * 0.125;
    return ps;
}

void BM_DispatchInflation10000(benchmark::State& state) {
    const std::vector<double> ps = price_levels();
    CoercedInputs inputs;
    inputs.emplace("price_levels", CoercedValue::vector(ps));
    inputs.emplace("amount", CoercedValue::number(1000));
    dispatch_against_plain::time_against_plain(
        state, "inflation_adjustment", inputs, "average_inflation",
        [&] { return checked(average_inflation, std::span<const double>(ps)); }, levels);
}
BENCHMARK(BM_DispatchInflation10000)->Unit(benchmark::kMicrosecond);

InputEntry typed_list(const char* symbol, const std::vector<double>& xs) {
    std::string text;
    for (const double x : xs) text += (text.empty() ? "" : ", ") + dispatch_against_plain::typed_number(x);
    return {symbol, InputValue::text(text)};
}

std::vector<InputEntry> typed_baskets(const Years& y) {
    return {typed_list("base_prices", y.p0), typed_list("base_quantities", y.q0), typed_list("current_prices", y.p1),
            typed_list("current_quantities", y.q1)};
}

// A fresh Years gives the same values as in the dispatch benchmarks, because spread is
// deterministic.
void BM_SolvePriceIndices1000(benchmark::State& state) { dispatch_against_plain::time_solve(state, "price_indices", typed_baskets(Years{}), goods); }
BENCHMARK(BM_SolvePriceIndices1000)->Unit(benchmark::kMicrosecond);

void BM_SolveGdpDeflator1000(benchmark::State& state) { dispatch_against_plain::time_solve(state, "gdp_deflator", typed_baskets(Years{}), goods); }
BENCHMARK(BM_SolveGdpDeflator1000)->Unit(benchmark::kMicrosecond);

void BM_SolveInflation10000(benchmark::State& state) {
    // The amount is typed as the text "1000", matching the number 1000 that the dispatch benchmark
    // passes already coerced.
    dispatch_against_plain::time_solve(state, "inflation_adjustment", {typed_list("price_levels", price_levels()), {"amount", InputValue::text("1000")}},
               levels);
}
BENCHMARK(BM_SolveInflation10000)->Unit(benchmark::kMicrosecond);

}  // namespace
