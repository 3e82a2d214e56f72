#include <benchmark/benchmark.h>

#include "engine/solve.h"

namespace {

using qor::engine::OutputPair;
using qor::engine::ProcedureOutcome;
using qor::py::InputEntry;
using qor::py::InputValue;

// A procedure with four inputs (two numbers, a choice and an integer count) answered by a
// native solver, read from a small pack: the road of every request through the engine.
constexpr std::string_view pack_document = R"json({
  "kinds": {"number": {"dim": [], "unit": "1"}}, "relations": [],
  "procedures": [
    {"key": "grow", "name": "Growth of a sum", "primary": "amount", "native": true,
     "inputs": [
       {"symbol": "principal", "kind": "number", "meaning": "the sum", "type": "number"},
       {"symbol": "rate", "kind": "number", "meaning": "rate per period", "type": "number"},
       {"symbol": "timing", "kind": "number", "meaning": "timing", "type": "choice", "choices": ["ordinary", "due"]},
       {"symbol": "periods", "kind": "number", "meaning": "periods", "type": "integer", "min": 1}
     ],
     "outputs": [{"symbol": "amount", "kind": "number", "meaning": "final amount"}]}
  ]})json";

void BM_SolveFourInputs(benchmark::State& state) {
    qor::pack::ModelPack pack = *qor::pack::load_pack_text(pack_document);
    pack.native_solver = [](std::string_view, const qor::engine::CoercedInputs& inputs) {
        const double amount = inputs.at("principal").as_number() * (1 + inputs.at("rate").as_number());
        std::vector<OutputPair> outputs;
        outputs.emplace_back("amount", qor::json::JsonValue::number_text(*qor::py::json_number_text(amount)));
        return ProcedureOutcome::outputs(std::move(outputs), 0.0);
    };
    const std::vector<InputEntry> inputs = {{"principal", InputValue::text("1000")},
                                            {"rate", InputValue::text("5%")},
                                            {"timing", InputValue::text("ordinary")},
                                            {"periods", InputValue::integer(10)}};
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "grow", inputs, std::nullopt));
}
BENCHMARK(BM_SolveFourInputs);

}  // namespace
