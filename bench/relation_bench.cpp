#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "pack/model_pack.h"

namespace {

using qor::coerce::InputEntry;
using qor::coerce::InputValue;

// The relation fixture pack, or nothing when it cannot be read.
std::optional<qor::pack::ModelPack> relation_pack() {
    std::ifstream in(TORVIK_RELATION_PACK, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    auto pack = qor::pack::load_pack_text(text);
    if (!pack) return std::nullopt;
    return std::move(*pack);
}

void solve_relation(benchmark::State& state, std::string_view key, const std::vector<InputEntry>& inputs) {
    const auto pack = relation_pack();
    if (!pack) {
        state.SkipWithError("the relation fixture pack does not load");
        return;
    }
    if (const auto answer = qor::engine::solve(*pack, key, inputs, std::nullopt); answer.outcome != "SOLVED") {
        state.SkipWithError((std::string(key) + " is not solved: " + answer.message).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(*pack, key, inputs, std::nullopt));
}

// Distance at constant speed from a speed and a time given in other units than SI: the
// relation path's unit reading, one product form, its polish and its checks.
void BM_SolveRelationDistance(benchmark::State& state) {
    solve_relation(state, "distance", {{"v", InputValue::text("72 km/h")}, {"t", InputValue::text("2 h")}});
}
BENCHMARK(BM_SolveRelationDistance);

// An annuity's present value with its term defaulted: a power form and a longer residual.
void BM_SolveRelationAnnuity(benchmark::State& state) {
    solve_relation(state, "annuity", {{"pmt", InputValue::floating(100)}, {"r", InputValue::floating(0.01)}});
}
BENCHMARK(BM_SolveRelationAnnuity);

}  // namespace
