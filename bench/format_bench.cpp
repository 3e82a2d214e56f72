/*
 * Times format_value on one float or int under several format specs: fixed two decimals, grouping,
 * general, percent, zero padding and the empty spec.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "py/value.h"
#include "pyfmt/format.h"

namespace {

using qor::py::PyValue;

// Template fields format numbers with these format specs; each call builds a str value.
void BM_FormatValue(benchmark::State& state, PyValue value, std::string_view spec) {
    for (auto _ : state) {
        // Marking the value on every pass keeps the formatting from being hoisted out of the loop
        // as a constant computation, and marking the text keeps the result from being discarded.
        benchmark::DoNotOptimize(value);
        auto text = qor::py::format_value(value, spec);
        benchmark::DoNotOptimize(text);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_FormatValue, float_fixed2, PyValue::floating(1234567.891), ".2f");
BENCHMARK_CAPTURE(BM_FormatValue, float_grouped, PyValue::floating(1234567.891), ",");
BENCHMARK_CAPTURE(BM_FormatValue, float_general, PyValue::floating(1234567.891), "g");
BENCHMARK_CAPTURE(BM_FormatValue, float_percent0, PyValue::floating(0.1234), ".0%");
BENCHMARK_CAPTURE(BM_FormatValue, float_padded, PyValue::floating(-3.14159), "010.2f");
BENCHMARK_CAPTURE(BM_FormatValue, int_plain, PyValue::integer(1234567), "");
BENCHMARK_CAPTURE(BM_FormatValue, int_grouped, PyValue::integer(1234567), ",");
