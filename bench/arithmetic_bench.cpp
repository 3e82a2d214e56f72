/*
 * Times the runtime's value arithmetic against the same work on plain doubles. Two benchmarks run
 * one present-value recurrence over the same ten-thousand-element series, one through op_add and
 * op_mul on PyValue and one on double, so their items-per-second rates compare directly. The
 * others time an integer add that passes the int64 maximum, and a million calls of a function
 * value that wraps a multiplication.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "py/arithmetic.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"

namespace {

using qor::py::PyValue;

std::vector<double> cash_flows() {
    std::vector<double> flows(10'000);
    // Every seventh flow is an outflow near -1000 and the rest are inflows near 120, each shifted
    // by i % 13; for example, i = 7 gives -1000 + 7 = -993.
    for (std::size_t i = 0; i < flows.size(); ++i) flows[i] = (i % 7 == 0 ? -1000.0 : 120.0) + static_cast<double>(i % 13);
    return flows;
}

// The nested present-value loop, total = total * v + cf, on runtime values...
void BM_NpvRuntimeValues(benchmark::State& state) {
    const PyValue flows = qor::py::make_float_list(cash_flows());
    const PyValue discount = PyValue::floating(1.0 / 1.1);
    for (auto _ : state) {
        PyValue total = PyValue::floating(0.0);
        for (const PyValue& flow : flows.as_list().items) {
            total = qor::py::op_add(qor::py::op_mul(total, discount).value(), flow).value();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_NpvRuntimeValues);

// ...and on plain doubles, the bound the runtime is held to.
void BM_NpvPlainDouble(benchmark::State& state) {
    const std::vector<double> flows = cash_flows();
    const double discount = 1.0 / 1.1;
    for (auto _ : state) {
        double total = 0.0;
        for (double flow : flows) {
            total = total * discount + flow;
            // Observing total after every step stops the compiler folding or vectorising the
            // recurrence away, so the plain figure stays a fair bound.
            benchmark::DoNotOptimize(total);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_NpvPlainDouble);

void BM_IntAddOverflowingToBig(benchmark::State& state) {
    // The int64 maximum plus one cannot be held in 64 bits, so every iteration takes the add's
    // overflow path.
    const PyValue max = PyValue::integer(std::numeric_limits<std::int64_t>::max());
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::op_add(max, PyValue::integer(1)));
}
BENCHMARK(BM_IntAddOverflowingToBig);

}  // namespace

namespace {

// A root finder's objective called through a function value.
void BM_CallFunctionValue(benchmark::State& state) {
    const PyValue rate = PyValue::floating(0.05);
    const PyValue objective = qor::py::make_function(
        [rate](std::span<const PyValue> args) { return qor::py::op_mul(args[0], rate); });
    const PyValue argument = PyValue::floating(1000.0);
    for (auto _ : state) {
        for (int call = 0; call < 1'000'000; ++call) benchmark::DoNotOptimize(qor::py::call_value(objective, argument));
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_CallFunctionValue)->Unit(benchmark::kMillisecond);

}  // namespace
