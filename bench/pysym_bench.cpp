#include <benchmark/benchmark.h>

#include <vector>

#include "py/arithmetic.h"
#include "py/power.h"
#include "py/symbolic_payloads.h"
#include "pysym/poly_construction.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace {

using qor::py::PyValue;

PyValue symbol_x() { return qor::pysym::expr_value(qor::sym::make_symbol("x")); }

// x + 1 on expression values through the runtime's operator: the hook, the conversion of the
// int and the canonical sum.
void BM_ExprPlusOne(benchmark::State& state) {
    const PyValue x = symbol_x();
    const PyValue one = PyValue::integer(1);
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::op_add(x, one));
}
BENCHMARK(BM_ExprPlusOne);

// x * x, which merges the two powers of x into x**2.
void BM_ExprTimesItself(benchmark::State& state) {
    const PyValue x = symbol_x();
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::op_mul(x, x));
}
BENCHMARK(BM_ExprTimesItself);

// Poly(x + 1, x)**512: 512 exact multiplications with coefficients up to 2**509.
void BM_PolyPower512(benchmark::State& state) {
    const PyValue x = symbol_x();
    const std::vector<PyValue> arguments{qor::py::op_add(x, PyValue::integer(1)).value(), x};
    const PyValue poly = qor::pysym::construct_poly("Poly", arguments).value();
    const PyValue exponent = PyValue::integer(512);
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::op_pow(poly, exponent));
    state.SetLabel("degree 512");
}
BENCHMARK(BM_PolyPower512)->Unit(benchmark::kMillisecond);

}  // namespace
