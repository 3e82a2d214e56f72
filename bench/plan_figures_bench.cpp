#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/answer_cache.h"
#include "engine/solve.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "json/json.h"
#include "lib/embedded_documents.h"
#include "lib/model.h"
#include "py/work_limit.h"

namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;

// The request solved as the compute worker solves it: the answer the planner is handed.
qor::engine::CachedAnswerHit worker_answer(const qor::figures::FigureRequest& request) {
    const std::uint64_t before = qor::py::solve_work_counter();
    qor::engine::SolveAnswer answer = qor::engine::solve(valmora::pack_model(), request.key, request.inputs, request.target);
    return {std::move(answer), qor::py::solve_work_counter() - before};
}

// All the figures of one worked example from its cached answer, on the real clock, as the
// figure step plans them; the counters give the evaluations and figures of the last plan.
void plan_example(benchmark::State& state, const qor::figures::FigureRequest& request) {
    const qor::engine::CachedAnswerHit cached = worker_answer(request);
    if (cached.answer.outcome != qor::engine::status::solved) state.SkipWithError("the worked example does not solve");
    qor::figures::FigurePlan plan;
    for (auto _ : state) {
        plan = qor::figures::plan_figures(valmora::pack_model(), request, cached, qor::figures::steady_clock());
        benchmark::DoNotOptimize(plan);
    }
    state.counters["evaluations"] = static_cast<double>(plan.evaluations);
    state.counters["figures"] = static_cast<double>(plan.figures.size());
}

// One plain solve of the same request, the unit the plan's evaluations are measured in.
void solve_example(benchmark::State& state, const qor::figures::FigureRequest& request) {
    for (auto _ : state) {
        auto answer = qor::engine::solve(valmora::pack_model(), request.key, request.inputs, request.target);
        benchmark::DoNotOptimize(answer);
    }
}

// Every worked example of the model, its values as the form sends them (texts).
std::vector<qor::figures::FigureRequest> worked_example_requests() {
    std::vector<qor::figures::FigureRequest> requests;
    const auto descriptor = qor::json::parse_json(valmora::embedded_model_descriptor());
    if (!descriptor) return requests;
    for (const auto& [key, cap] : descriptor->find("caps")->members()) {
        qor::figures::FigureRequest request;
        request.key = key;
        for (const auto& [name, value] : cap.find("example")->members()) {
            std::string text(value.items()[0].as_string());
            if (const std::string_view unit = value.items()[1].as_string(); !unit.empty()) text += " " + std::string(unit);
            request.inputs.push_back({name, InputValue::text(std::move(text))});
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

// BM_PlanFigures/<key> and BM_PlainSolve/<key> for every worked example; npv's pair is the
// one the speed target names.
const bool registered = [] {
    for (const qor::figures::FigureRequest& request : worked_example_requests()) {
        benchmark::RegisterBenchmark(("BM_PlanFigures/" + request.key).c_str(), plan_example, request)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_PlainSolve/" + request.key).c_str(), solve_example, request)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
