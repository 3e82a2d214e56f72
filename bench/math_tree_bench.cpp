#include <benchmark/benchmark.h>

#include <vector>

#include "data/model_descriptor.h"
#include "json/json.h"
#include "math/check_math_tree.h"

namespace {

// Every layout tree of the embedded descriptor, equations and conditions alike: what the
// desktop checks before it typesets a procedure's page, and the self-test for every one.
void BM_CheckAllMathTrees(benchmark::State& state) {
    std::vector<const qor::json::JsonValue*> trees;
    for (const auto& [key, cap] : torvik::data::model_descriptor(0).caps) {
        if (cap.math) trees.push_back(&*cap.math);
        for (const auto& tree : cap.cond_math) {
            if (tree) trees.push_back(&*tree);
        }
    }
    for (auto _ : state) {
        for (const qor::json::JsonValue* tree : trees) benchmark::DoNotOptimize(torvik::math::check_math_tree(*tree));
    }
    state.counters["trees"] = static_cast<double>(trees.size());
}
BENCHMARK(BM_CheckAllMathTrees);

}  // namespace
