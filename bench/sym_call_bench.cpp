/*
 * Times a tenth derivative taken through the name-based symbolic call, with the function, the
 * variable and the count wrapped as values once before timing.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "py/value.h"
#include "pysym/value_bridge.h"
#include "pysym/sym_call.h"
#include "sym/builders.h"

namespace {

using qor::py::PyValue;

// The tenth derivative of x**3*sin(x): every step collects the product rule's terms.
void BM_DiffTenTimes(benchmark::State& state) {
    namespace sym = qor::sym;
    const sym::SymExpr x = sym::make_symbol("x");
    const PyValue function = qor::pysym::expr_value(
        sym::expr_product({sym::expr_pow(x, sym::make_integer(3)), sym::expr_apply(sym::SymFunc::Sin, x)}));
    // The arguments in the order the diff call reads them: the function, the variable, then 10 as
    // a plain integer.
    const std::vector<PyValue> arguments = {function, qor::pysym::expr_value(x), PyValue::integer(10)};
    for (auto _ : state) {
        auto derivative = qor::pysym::sym_call("diff", arguments);
        benchmark::DoNotOptimize(derivative);
    }
}
BENCHMARK(BM_DiffTenTimes)->Unit(benchmark::kMicrosecond);

}  // namespace
