#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ranges>
#include <vector>

#include "engine/solve.h"
#include "lib/model.h"
#include "procedures/kernels/cash_flows.h"
#include "py/value.h"

namespace {

constexpr std::size_t flow_count = 10000;

// An investment followed by uneven returns; one sign change, a rate near 10%.
std::vector<double> long_flows() {
    std::vector<double> flows(flow_count);
    flows[0] = -1000.0;
    for (std::size_t t = 1; t < flows.size(); ++t) flows[t] = 100.0 + static_cast<double>(t % 7) * 10.0;
    return flows;
}

// The root finder of irr_core step for step on plain doubles, with the runtime's
// compensated sum and its power, so that it finds the very same rate: what the runtime's
// values cost is the difference between the two timings.
double compensated_sum(const std::vector<double>& terms) {
    double sum = 0.0;
    double compensation = 0.0;
    for (const double x : terms) {
        const double total = sum + x;
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - total) + x : (x - total) + sum;
        sum = total;
    }
    return compensation != 0.0 && std::isfinite(compensation) ? sum + compensation : sum;
}

double polynomial_at(const std::vector<double>& flows, double v) {
    std::vector<double> terms(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) terms[t] = flows[t] * std::pow(v, static_cast<double>(t));
    return compensated_sum(terms);
}

double npv_at(const std::vector<double>& flows, double rate) {
    const double v = 1.0 / (1.0 + rate);
    double total = 0.0;
    for (const double cf : flows | std::views::reverse) total = total * v + cf;
    return total;
}

double derivative_at(const std::vector<double>& flows, double r) {
    std::vector<double> terms(flows.size());
    for (std::size_t t = 0; t < flows.size(); ++t) {
        const double minus_t = -static_cast<double>(t);
        terms[t] = (minus_t * flows[t]) * std::pow(1.0 + r, minus_t - 1.0);
    }
    return compensated_sum(terms);
}

// For flows that start negative and change sign once.
std::optional<double> plain_irr(const std::vector<double>& flows) {
    const bool pos = false;
    const auto keeps_first_sign = [&](double v) { return (0.0 < polynomial_at(flows, v)) == pos; };
    double lo = 0.0;
    double hi = 1.0;
    while (keeps_first_sign(hi)) {
        lo = hi;
        hi *= 2.0;
        if (!(hi < std::ldexp(1.0, 60))) return std::nullopt;
    }
    for (int step = 0; step < 300; ++step) {
        const double mid = (lo + hi) / 2.0;
        if (mid == lo || mid == hi) break;
        (keeps_first_sign(mid) ? lo : hi) = mid;
    }
    double r = 1.0 / ((lo + hi) / 2.0) - 1.0;
    for (int step = 0; step < 3; ++step) {
        const double fr = npv_at(flows, r);
        const double d = derivative_at(flows, r);
        if (d == 0.0 || !std::isfinite(fr / d)) break;
        const double next = r - fr / d;
        if (!(-1.0 < next && std::fabs(npv_at(flows, next)) <= std::fabs(fr))) break;
        r = next;
    }
    return r;
}

double seconds_of_plain_irr(const std::vector<double>& flows, benchmark::IterationCount iterations) {
    const auto start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount k = 0; k < iterations; ++k) benchmark::DoNotOptimize(plain_irr(flows));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// irr_core on the runtime's values against the same search on plain doubles, timed in
// the same run; "ratio" is how many times longer the runtime takes.
void BM_IrrTenThousandFlows(benchmark::State& state) {
    const std::vector<double> flows = long_flows();
    const qor::py::PyValue list = qor::py::make_float_list(flows);
    const auto rate = valmora::irr_core(list);
    if (!rate || plain_irr(flows) != rate->as_float()) {
        state.SkipWithError("the runtime and the plain search disagree");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(valmora::irr_core(list));
    const double runtime_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double plain_seconds = seconds_of_plain_irr(flows, state.iterations());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["runtime_ms"] = runtime_seconds / iterations * 1e3;
    state.counters["plain_ms"] = plain_seconds / iterations * 1e3;
    state.counters["ratio"] = runtime_seconds / plain_seconds;
}
BENCHMARK(BM_IrrTenThousandFlows)->Unit(benchmark::kMillisecond);

// One request end to end: reading the inputs, the solver, its re-check and the answer.
void BM_SolveNpvFourFlows(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    const std::vector<qor::coerce::InputEntry> inputs = {{"rate", qor::coerce::InputValue::floating(0.1)},
                                                     {"cash_flows", qor::coerce::InputValue::text("[-1000, 300, 400, 500]")}};
    if (qor::engine::solve(pack, "npv", inputs, std::nullopt).outcome != "SOLVED") {
        state.SkipWithError("npv is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "npv", inputs, std::nullopt));
}
BENCHMARK(BM_SolveNpvFourFlows)->Unit(benchmark::kMicrosecond);

}  // namespace
