#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "lib/model.h"

namespace {

// npv's worked example computed on this thread, so that its answer is in the thread's cache
// as the compute worker leaves it; its request text, or nothing.
std::optional<std::string> computed_npv_request(benchmark::State& state) {
    const std::optional<torvik::compute::CapabilityForm> form = torvik::compute::capability_form("npv");
    if (!form) {
        state.SkipWithError("the model has no npv");
        return std::nullopt;
    }
    torvik::compute::ComputeResult result = torvik::compute::run_computation(valmora::model_entry, *form);
    if (!result.solved) {
        state.SkipWithError("npv's worked example is not solved");
        return std::nullopt;
    }
    return std::move(result.request);
}

// The figures of a solved npv page as the compute worker makes them: planned from the cached
// answer, handed over as JSON and each rendered at the window's scale.
void BM_FiguresForResultNpv(benchmark::State& state) {
    const std::optional<std::string> request = computed_npv_request(state);
    if (!request) return;
    std::size_t figures = 0;
    for (auto _ : state) {
        const std::vector<torvik::compute::RenderedFigure> rendered =
            torvik::compute::figures_for_result(valmora::pack_model, *request, false, 2.0F);
        figures = rendered.size();
        benchmark::DoNotOptimize(rendered.data());
    }
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK(BM_FiguresForResultNpv)->Unit(benchmark::kMillisecond);

// The rendering share of the same: the figures' documents rendered at 2.0, one after another.
void BM_RenderNpvFigures(benchmark::State& state) {
    const std::optional<std::string> request = computed_npv_request(state);
    if (!request) return;
    const std::vector<torvik::compute::RenderedFigure> figures =
        torvik::compute::figures_for_result(valmora::pack_model, *request, false, 2.0F);
    for (auto _ : state) {
        for (const torvik::compute::RenderedFigure& figure : figures) {
            benchmark::DoNotOptimize(torvik::compute::render_svg(figure.svg, false, 2.0F));
        }
    }
    state.counters["figures"] = static_cast<double>(figures.size());
}
BENCHMARK(BM_RenderNpvFigures)->Unit(benchmark::kMillisecond);

}  // namespace
