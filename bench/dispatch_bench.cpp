#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "plain_procedures.h"
#include "solving/dispatch.h"

// The dispatcher given inputs the engine has already coerced (so: gathering the runtime
// values, the checks of the inputs, the solve, the re-check and the residual), each beside
// the same procedure written on plain doubles. The plain version must find the very same
// answer, bit for bit, or the pair is skipped.

namespace {

using qor::coerce::CoercedValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;

const std::vector<double> four_flows = {-1000.0, 300.0, 400.0, 500.0};

// An investment followed by uneven returns over 10,000 periods; one sign change.
std::vector<double> long_flows() {
    std::vector<double> flows(10'000);
    flows[0] = -1000.0;
    for (std::size_t t = 1; t < flows.size(); ++t) flows[t] = 100.0 + static_cast<double>(t % 7) * 10.0;
    return flows;
}

// Two outflows, then three inflows.
const std::vector<double> mirr_flows = {-1000.0, -200.0, 400.0, 500.0, 600.0};

// A monthly loan of 200000 at 6% over 30 years.
constexpr double principal = 200000.0;
constexpr double annual_rate = 0.06;
constexpr double years = 30.0;
constexpr std::int64_t monthly = 12;
constexpr double npv_rate = 0.1;
constexpr double finance_rate = 0.1;
constexpr double reinvest_rate = 0.12;

CoercedInputs loan_inputs() {
    CoercedInputs inputs;
    inputs.emplace("principal", CoercedValue::number(principal));
    inputs.emplace("annual_rate", CoercedValue::number(annual_rate));
    inputs.emplace("years", CoercedValue::number(years));
    inputs.emplace("payments_per_year", CoercedValue::integer(monthly));
    return inputs;
}

CoercedInputs npv_inputs(const std::vector<double>& flows) {
    CoercedInputs inputs;
    inputs.emplace("rate", CoercedValue::number(npv_rate));
    inputs.emplace("cash_flows", CoercedValue::vector(flows));
    return inputs;
}

CoercedInputs irr_inputs(const std::vector<double>& flows) {
    CoercedInputs inputs;
    inputs.emplace("cash_flows", CoercedValue::vector(flows));
    return inputs;
}

CoercedInputs mirr_inputs() {
    CoercedInputs inputs;
    inputs.emplace("cash_flows", CoercedValue::vector(mirr_flows));
    inputs.emplace("finance_rate", CoercedValue::number(finance_rate));
    inputs.emplace("reinvest_rate", CoercedValue::number(reinvest_rate));
    return inputs;
}

// The number the outcome shows for `symbol`; its text is the shortest that reads back exactly.
std::optional<double> shown_number(const ProcedureOutcome& outcome, std::string_view symbol) {
    if (outcome.kind() != ProcedureOutcome::Kind::outputs) return std::nullopt;
    for (const auto& [name, value] : outcome.output_pairs()) {
        if (name == symbol && value.is_number()) return std::strtod(std::string(value.number_text()).c_str(), nullptr);
    }
    return std::nullopt;
}

// Times the dispatcher on inputs built once, after making sure it answers as the plain
// version does and passes its own re-check.
void time_dispatch(benchmark::State& state, std::string_view key, const CoercedInputs& inputs, std::string_view symbol,
                   const std::optional<plain_double::Checked>& plain) {
    const ProcedureOutcome outcome = valmora::dispatch_native(key, inputs);
    if (!plain || shown_number(outcome, symbol) != plain->value || !(outcome.residual() <= 1e-9) ||
        outcome.residual() != plain->residual) {
        state.SkipWithError((std::string(key) + ": the dispatcher and the plain version disagree").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(valmora::dispatch_native(key, inputs));
}

// Times a plain version; `solve` takes its inputs from the closure and answers an optional.
template <class Solve>
void time_plain(benchmark::State& state, Solve solve) {
    if (!solve()) {
        state.SkipWithError("the plain version refuses its inputs");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(solve());
}

// ---- loan payment ------------------------------------------------------------------------

std::optional<plain_double::Checked> plain_loan() {
    double p = principal, r = annual_rate, y = years;
    std::int64_t m = monthly;
    plain_double::forget(p, r, y, m);
    return plain_double::loan_payment(p, r, y, m);
}

void BM_Dispatch_LoanPayment(benchmark::State& state) {
    time_dispatch(state, "loan_payment", loan_inputs(), "payment", plain_loan());
}
BENCHMARK(BM_Dispatch_LoanPayment)->Unit(benchmark::kMicrosecond);

void BM_PlainDouble_LoanPayment(benchmark::State& state) { time_plain(state, plain_loan); }
BENCHMARK(BM_PlainDouble_LoanPayment)->Unit(benchmark::kMicrosecond);

// ---- net present value -------------------------------------------------------------------

std::optional<plain_double::Checked> plain_npv(const std::vector<double>& flows) {
    double rate = npv_rate;
    plain_double::forget(rate);
    return plain_double::npv(rate, flows);
}

void BM_Dispatch_NpvFourFlows(benchmark::State& state) {
    time_dispatch(state, "npv", npv_inputs(four_flows), "npv", plain_npv(four_flows));
}
BENCHMARK(BM_Dispatch_NpvFourFlows)->Unit(benchmark::kMicrosecond);

void BM_PlainDouble_NpvFourFlows(benchmark::State& state) {
    time_plain(state, [] { return plain_npv(four_flows); });
}
BENCHMARK(BM_PlainDouble_NpvFourFlows)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_NpvTenThousandFlows(benchmark::State& state) {
    const std::vector<double> flows = long_flows();
    time_dispatch(state, "npv", npv_inputs(flows), "npv", plain_npv(flows));
}
BENCHMARK(BM_Dispatch_NpvTenThousandFlows)->Unit(benchmark::kMicrosecond);

void BM_PlainDouble_NpvTenThousandFlows(benchmark::State& state) {
    const std::vector<double> flows = long_flows();
    time_plain(state, [&] { return plain_npv(flows); });
}
BENCHMARK(BM_PlainDouble_NpvTenThousandFlows)->Unit(benchmark::kMicrosecond);

// ---- internal rate of return -------------------------------------------------------------

void BM_Dispatch_IrrFourFlows(benchmark::State& state) {
    time_dispatch(state, "irr", irr_inputs(four_flows), "irr", plain_double::irr(four_flows));
}
BENCHMARK(BM_Dispatch_IrrFourFlows)->Unit(benchmark::kMicrosecond);

void BM_PlainDouble_IrrFourFlows(benchmark::State& state) {
    time_plain(state, [] { return plain_double::irr(four_flows); });
}
BENCHMARK(BM_PlainDouble_IrrFourFlows)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_IrrTenThousandFlows(benchmark::State& state) {
    const std::vector<double> flows = long_flows();
    time_dispatch(state, "irr", irr_inputs(flows), "irr", plain_double::irr(flows));
}
BENCHMARK(BM_Dispatch_IrrTenThousandFlows)->Unit(benchmark::kMillisecond);

void BM_PlainDouble_IrrTenThousandFlows(benchmark::State& state) {
    const std::vector<double> flows = long_flows();
    time_plain(state, [&] { return plain_double::irr(flows); });
}
BENCHMARK(BM_PlainDouble_IrrTenThousandFlows)->Unit(benchmark::kMillisecond);

// ---- modified internal rate of return ----------------------------------------------------

std::optional<plain_double::Checked> plain_mirr() {
    double finance = finance_rate, reinvest = reinvest_rate;
    plain_double::forget(finance, reinvest);
    return plain_double::mirr(mirr_flows, finance, reinvest);
}

void BM_Dispatch_Mirr(benchmark::State& state) { time_dispatch(state, "mirr", mirr_inputs(), "mirr", plain_mirr()); }
BENCHMARK(BM_Dispatch_Mirr)->Unit(benchmark::kMicrosecond);

void BM_PlainDouble_Mirr(benchmark::State& state) { time_plain(state, plain_mirr); }
BENCHMARK(BM_PlainDouble_Mirr)->Unit(benchmark::kMicrosecond);

}  // namespace
