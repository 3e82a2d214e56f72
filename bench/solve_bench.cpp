/*
 * Times the engine's full solve path for two procedures: one declared in a small inline pack whose
 * native solver is a lambda, and the loan payment of the embedded model. Each benchmark solves
 * once before timing and skips with an error unless the outcome is SOLVED, so a broken setup is
 * never reported as a timing. Most inputs are given as text, so every timed call also includes
 * reading those texts.
 */
#include <benchmark/benchmark.h>

#include "engine/solve.h"
#include "lib/model.h"
#include "py/json_bridge.h"

namespace {

using qor::engine::OutputPair;
using qor::engine::ProcedureOutcome;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;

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
    // A local copy of the loaded pack, so its native solver can be replaced below.
    qor::pack::ModelPack pack = *qor::pack::load_pack_text(pack_document);
    // The solver ignores the procedure key and the timing and periods inputs and computes
    // principal x (1 + rate) once: with 1000 and 0.05 that is 1050.
    pack.native_solver = [](std::string_view, const qor::engine::CoercedInputs& inputs) {
        const double amount = inputs.at("principal").as_number() * (1 + inputs.at("rate").as_number());
        std::vector<OutputPair> outputs;
        // The amount goes through the JSON number bridge so the output carries JSON number text.
        outputs.emplace_back("amount", qor::json::JsonValue::number_text(*qor::py::json_number_text(amount)));
        return ProcedureOutcome::outputs(std::move(outputs), 0.0);
    };
    // Two numbers and a choice given as text and the count as an integer, so each timed call
    // coerces both input forms and checks the choice.
    const std::vector<InputEntry> inputs = {{"principal", InputValue::text("1000")},
                                            {"rate", InputValue::text("0.05")},
                                            {"timing", InputValue::text("ordinary")},
                                            {"periods", InputValue::integer(10)}};
    // The untimed first solve doubles as the setup check, and its message explains a skip.
    if (const auto answer = qor::engine::solve(pack, "grow", inputs, std::nullopt); answer.outcome != "SOLVED") {
        state.SkipWithError(("grow is not solved: " + answer.message).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "grow", inputs, std::nullopt));
}
BENCHMARK(BM_SolveFourInputs);

// The same road through the embedded model: a loan payment from its four inputs, typed as
// text, answered by the native solver, re-checked and judged.
void BM_SolveLoanPayment(benchmark::State& state) {
    const qor::pack::ModelPack& pack = valmora::pack_model();
    // A loan of 200000 at 0.06 a year over 30 years with 12 payments a year, every value as text.
    const std::vector<InputEntry> inputs = {{"principal", InputValue::text("200000")},
                                            {"annual_rate", InputValue::text("0.06")},
                                            {"years", InputValue::text("30")},
                                            {"payments_per_year", InputValue::text("12")}};
    // Only the outcome is checked here; unlike the first benchmark, the skip message carries no
    // detail.
    if (qor::engine::solve(pack, "loan_payment", inputs, std::nullopt).outcome != "SOLVED") {
        state.SkipWithError("loan_payment is not solved");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, "loan_payment", inputs, std::nullopt));
}
BENCHMARK(BM_SolveLoanPayment)->Unit(benchmark::kMicrosecond);

}  // namespace
