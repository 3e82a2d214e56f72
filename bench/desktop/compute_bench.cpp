#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace {

using torvik::compute::CapabilityForm;

// The worked example of npv as its page opens with it; the model is built on the way.
std::optional<CapabilityForm> npv_form(benchmark::State& state) {
    std::optional<CapabilityForm> form = torvik::compute::capability_form("npv");
    if (!form) state.SkipWithError("the model has no npv");
    return form;
}

// One computation of a page: the request built from the form, solved, the answer written, read
// back and shown as rows, headline and explanation.
void BM_RunComputationNpv(benchmark::State& state) {
    const std::optional<CapabilityForm> form = npv_form(state);
    if (!form) return;
    if (!torvik::compute::run_computation(valmora::model_entry, *form).solved) {
        state.SkipWithError("npv's worked example is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(torvik::compute::run_computation(valmora::model_entry, *form));
}
BENCHMARK(BM_RunComputationNpv);

// The engine's part of the same computation alone: the solve the bridge calls, on the request
// the bridge sends, read once outside the loop.
void BM_SolveNpvRequest(benchmark::State& state) {
    const std::optional<CapabilityForm> form = npv_form(state);
    if (!form) return;
    const std::string request_text = torvik::compute::run_computation(valmora::model_entry, *form).request;
    const qor::engine::SolveRequest request = qor::engine::read_solve_request(*qor::json::parse_json(request_text));
    const qor::pack::ModelPack& pack = valmora::pack_model();
    if (qor::engine::solve(pack, request.key, request.inputs, request.target).outcome != "SOLVED") {
        state.SkipWithError("npv's request is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, request.key, request.inputs, request.target));
}
BENCHMARK(BM_SolveNpvRequest);

// Opening a capability page once the model and descriptor are built.
void BM_CapabilityFormNpv(benchmark::State& state) {
    if (!npv_form(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(torvik::compute::capability_form("npv"));
}
BENCHMARK(BM_CapabilityFormNpv);

}  // namespace
