// The self-test's costs: one capability's check (its worked example solved and its figures
// drawn at scale 1.0) for every capability of the model, each with its median over the runs
// and the slowest of those named; the formula phase with its windowless GUI context made and
// torn down; and the question phase.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "app/selftest_services.h"
#include "selftest/ask_phase.h"
#include "selftest/capability_check.h"

namespace {

using torvik::selftest::SelftestServices;

// Target: every capability's median under 20 ms.
void BM_SelftestCapabilityCheck(benchmark::State& state) {
    const SelftestServices services = torvik::app::program_selftest_services();
    const valmora::ModelEntry& model = services.models.front();
    std::vector<std::string> keys;
    for (const auto& topic : services.index_entry(model.id)->topics) {
        for (const auto& capability : topic.caps) keys.push_back(capability.key);
    }
    std::vector<std::vector<double>> milliseconds(keys.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto outcome = torvik::selftest::check_capability(services, model, keys[i]);
            milliseconds[i].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            const auto* computed = std::get_if<torvik::selftest::Computed>(&outcome);
            if (!computed || !computed->result.solved) {
                state.SkipWithError(("not solved: " + keys[i]).c_str());
                return;
            }
        }
    }
    double slowest = 0.0;
    std::string slowest_key;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::vector<double>& times = milliseconds[i];
        std::ranges::nth_element(times, times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2));
        const double median = times[times.size() / 2];
        if (median > slowest) {
            slowest = median;
            slowest_key = keys[i];
        }
    }
    state.counters["capabilities"] = static_cast<double>(keys.size());
    state.counters["slowest_median_ms"] = slowest;
    state.SetLabel("slowest: " + slowest_key);
}
BENCHMARK(BM_SelftestCapabilityCheck)->Unit(benchmark::kMillisecond)->Iterations(15);

// Target: under 200 ms, the context with its font atlas included.
void BM_SelftestFormulaPhase(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(torvik::app::typeset_every_formula());
}
BENCHMARK(BM_SelftestFormulaPhase)->Unit(benchmark::kMillisecond);

// Target: under 200 ms.
void BM_SelftestQuestionPhase(benchmark::State& state) {
    const SelftestServices services = torvik::app::program_selftest_services();
    for (auto _ : state) benchmark::DoNotOptimize(torvik::selftest::ask_phase(services));
}
BENCHMARK(BM_SelftestQuestionPhase)->Unit(benchmark::kMillisecond);

}  // namespace
