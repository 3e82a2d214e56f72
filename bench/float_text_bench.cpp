/*
 * Times float_repr and six-significant-digit format_significant on a few fixed doubles, from short
 * decimals to a value that needs all 17 digits; each captured case is registered as its own run.
 */
#include "num/float_text.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

namespace {

// A full 17-digit value with no short form: the most digits repr ever produces.
const double kRandom = std::bit_cast<double>(std::uint64_t{0x3FD74DE452E6B438});

void BM_FloatRepr(benchmark::State& state, double x) {
    for (auto _ : state) {
        // Passing x through DoNotOptimize on every pass keeps the compiler from treating it as a
        // constant and folding the conversion out of the loop.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(qor::num::float_repr(x));
    }
}

void BM_FormatSignificant6(benchmark::State& state, double x) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(qor::num::format_significant(x, 6));
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_FloatRepr, tenth, 0.1);
BENCHMARK_CAPTURE(BM_FloatRepr, decimal, 1234.5678);
BENCHMARK_CAPTURE(BM_FloatRepr, whole, 300.0);
BENCHMARK_CAPTURE(BM_FloatRepr, small, 1e-7);
BENCHMARK_CAPTURE(BM_FloatRepr, random, kRandom);
BENCHMARK_CAPTURE(BM_FormatSignificant6, tenth, 0.1);
BENCHMARK_CAPTURE(BM_FormatSignificant6, decimal, 1234.5678);
BENCHMARK_CAPTURE(BM_FormatSignificant6, small, 1e-7);
BENCHMARK_CAPTURE(BM_FormatSignificant6, random, kRandom);
