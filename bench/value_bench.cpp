/*
 * Times how long PyValue values take to make, copy and drop: each benchmark's values go out of
 * scope, and so are dropped, at the end of every loop pass.
 */
#include <benchmark/benchmark.h>

#include "py/value.h"

namespace {

using qor::py::PyValue;

void BM_ScalarMakeCopyDrop(benchmark::State& state) {
    double x = 1.5;
    for (auto _ : state) {
        PyValue value = PyValue::floating(x);
        PyValue copy = value;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ScalarMakeCopyDrop);

void BM_ListCopyDrop(benchmark::State& state) {
    // Built once, outside the timed loop, so only copying and dropping it are measured.
    PyValue list = qor::py::make_list({PyValue::integer(1), PyValue::integer(2)});
    for (auto _ : state) {
        PyValue copy = list;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ListCopyDrop);

void BM_StrMakeDrop(benchmark::State& state) {
    for (auto _ : state) {
        PyValue text = qor::py::make_str("present_value");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StrMakeDrop);

}  // namespace
