#include <benchmark/benchmark.h>

#include "methods/call_method.h"
#include "py/objects.h"

namespace {

using qor::py::PyValue;

// dict.get is the procedures' most frequent method call: an input looked up with a default.
void BM_DictGetThroughCallMethod(benchmark::State& state) {
    const PyValue inputs = qor::py::make_dict({{qor::py::make_str("rate"), PyValue::floating(0.1)},
                                                {qor::py::make_str("cash_flows"), qor::py::make_list({})},
                                                {qor::py::make_str("timing"), qor::py::make_str("ordinary")}});
    const PyValue arguments[] = {qor::py::make_str("timing"), qor::py::make_str("due")};
    for (auto _ : state) benchmark::DoNotOptimize(qor::py::call_method(inputs, "get", arguments));
}
BENCHMARK(BM_DictGetThroughCallMethod);

}  // namespace
