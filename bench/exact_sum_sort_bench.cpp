#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "py/builtins.h"
#include "py/objects.h"
#include "pymath/math_module.h"

// The runtime's exact sum and sort on 10,000 items: the forms that read plain numbers (a
// caller's doubles, a list of floats or of ints) beside a list that mixes ints and floats,
// which goes value by value.

namespace {

using qor::py::PyValue;

constexpr std::size_t item_count = 10000;

// Returns of a few percent either way, as a return series holds them.
std::vector<double> random_returns() {
    std::mt19937_64 random(2026);
    std::normal_distribution<double> daily(0.0003, 0.02);
    std::vector<double> returns(item_count);
    for (double& r : returns) r = daily(random);
    return returns;
}

// Numbers of every binary order of magnitude, so the sum keeps dozens of partials.
std::vector<double> wide_range_numbers() {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-1000, 1000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> numbers(item_count);
    for (double& x : numbers) x = std::ldexp(unit(random), exponent(random));
    return numbers;
}

void BM_FsumDoubles10000(benchmark::State& state) {
    const std::vector<double> returns = random_returns();
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::math_fsum(returns));
}
BENCHMARK(BM_FsumDoubles10000)->Unit(benchmark::kMicrosecond);

void BM_FsumFloatList10000(benchmark::State& state) {
    const PyValue returns = qor::py::make_float_list(random_returns());
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::math_fsum(returns));
}
BENCHMARK(BM_FsumFloatList10000)->Unit(benchmark::kMicrosecond);

void BM_FsumWideRange10000(benchmark::State& state) {
    const std::vector<double> numbers = wide_range_numbers();
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::math_fsum(numbers));
}
BENCHMARK(BM_FsumWideRange10000)->Unit(benchmark::kMicrosecond);

void BM_SortedFloats10000(benchmark::State& state) {
    const PyValue returns = qor::py::make_float_list(random_returns());
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::builtin_sorted(returns));
}
BENCHMARK(BM_SortedFloats10000)->Unit(benchmark::kMicrosecond);

void BM_SortedInts10000(benchmark::State& state) {
    std::mt19937_64 random(11);
    std::vector<PyValue> items;
    for (std::size_t k = 0; k < item_count; ++k) items.push_back(PyValue::integer(static_cast<std::int64_t>(random() % 1000000)));
    const PyValue list = qor::py::make_list(std::move(items));
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::builtin_sorted(list));
}
BENCHMARK(BM_SortedInts10000)->Unit(benchmark::kMicrosecond);

void BM_SortedIntsAndFloats10000(benchmark::State& state) {
    const std::vector<double> returns = random_returns();
    std::vector<PyValue> items;
    for (std::size_t k = 0; k < item_count; ++k) {
        items.push_back(k % 2 == 0 ? PyValue::floating(returns[k]) : PyValue::integer(static_cast<std::int64_t>(returns[k] * 1000)));
    }
    const PyValue list = qor::py::make_list(std::move(items));
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::builtin_sorted(list));
}
BENCHMARK(BM_SortedIntsAndFloats10000)->Unit(benchmark::kMicrosecond);

}  // namespace
