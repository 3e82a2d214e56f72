#include <benchmark/benchmark.h>

#include "engine/solve.h"
#include "figures/budget.h"
#include "lib/model.h"

namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;

// The npv worked example: what every figure of its answer re-solves with one input changed.
std::vector<InputEntry> npv_inputs() {
    return {{"rate", InputValue::floating(0.1)}, {"cash_flows", InputValue::text("-1000, 300, 400, 500")}};
}

void BM_NpvPlainSolve(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    const std::vector<InputEntry> inputs = npv_inputs();
    if (qor::engine::solve(pack, "npv", inputs, std::nullopt).outcome != "SOLVED") {
        state.SkipWithError("npv is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "npv", inputs, std::nullopt));
}
BENCHMARK(BM_NpvPlainSolve)->Unit(benchmark::kMicrosecond);

// The same solve charged to a budget on the steady clock, under its work limit. The budget
// is wound back after each solve, and its start moved up now and then, so that it never runs
// out.
void BM_NpvBudgetedSolve(benchmark::State& state) {
    using namespace qor::figures;
    const std::vector<InputEntry> inputs = npv_inputs();
    EvaluationBudget budget = start_budget(valmora::pack_model(), "npv", std::nullopt, max_evaluations, std::nullopt,
                                           qor::figures::steady_clock());
    if (!budgeted_solve(budget, inputs)) {  // measures the cost, so the loop runs limited solves
        state.SkipWithError("npv is not solved");
        return;
    }
    const EvaluationBudget measured = budget;
    unsigned since_start = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(budgeted_solve(budget, inputs));
        budget.evaluations = measured.evaluations;
        budget.work_used = measured.work_used;
        if (++since_start == 1024) {  // a few milliseconds, far below the time limit
            budget.started_at = budget.clock->now();
            since_start = 0;
        }
    }
    if (budget.interrupted) state.SkipWithError("a budgeted npv solve ran into its work limit");
}
BENCHMARK(BM_NpvBudgetedSolve)->Unit(benchmark::kMicrosecond);

}  // namespace
