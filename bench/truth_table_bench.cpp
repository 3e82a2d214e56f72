/*
 * Times the boolean figure pieces: reading a 400-byte assignment, finding the variables of a
 * 400-byte formula, drawing a six-variable Karnaugh map and a four-variable truth table, and the
 * whole assignment figure solved through an evaluation budget against the same 15 solves made
 * directly. Every input is built before its timed loop. A failed reading or a wrong evaluation
 * count skips the benchmark with an error.
 */
#include <benchmark/benchmark.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/boolean_texts.h"
#include "figures/budget.h"
#include "figures/figure_context.h"
#include "figures/outputs.h"
#include "figures/structured_diagrams.h"
#include "figures/truth_table_drawing.h"
#include "figures/truth_table_pieces.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/truth_fixtures.h"

namespace {

// Six assignments with long names, blank-padded to the readers' 400-byte limit.
std::string long_assignment() {
    std::string text;
    // Each entry is 58 letters plus " = true, ", 67 bytes, so six make 402 bytes before the
    // resize.
    for (const char letter : std::string("abcdef")) text += std::string(58, letter) + " = true, ";
    // From 402 bytes this cuts the final comma and space, so the text ends in the sixth "= true"
    // and no padding is added.
    text.resize(400, ' ');
    return text;
}

// A formula of six variables repeated to fill 400 bytes.
std::string long_formula() {
    std::string text;
    while (text.size() + 40 <= 400) text += "(alpha and not beta) -> gamma or delta & ";
    text += "epsilon <-> zeta";
    // After the 16-byte tail the text is 385 bytes, so 15 spaces bring it to 400.
    text.resize(400, ' ');
    return text;
}

void BM_ParseBooleanAssignment400Bytes(benchmark::State& state) {
    const std::string text = long_assignment();
    for (auto _ : state) {
        auto entries = qor::figures::parse_boolean_assignment(text);
        if (!entries) state.SkipWithError("the assignment does not read");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ParseBooleanAssignment400Bytes)->Unit(benchmark::kMicrosecond);

void BM_BooleanFormulaVariables400Bytes(benchmark::State& state) {
    const std::string text = long_formula();
    for (auto _ : state) {
        auto reading = qor::figures::boolean_formula_variables(text);
        if (!reading) state.SkipWithError("the formula does not read");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_BooleanFormulaVariables400Bytes)->Unit(benchmark::kMicrosecond);

void BM_KarnaughMapSixVariables(benchmark::State& state) {
    const std::vector<std::string> variables = {"a", "b", "c", "d", "e", "f"};
    // One value per row of six variables: 2 to the 6th is 64.
    std::vector<std::optional<double>> values(64);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The rows with i % 7 == 3, nine of the 64 (3, 10, ..., 59), stay empty; every other row
        // holds i % 2.
        if (i % 7 != 3) values[i] = static_cast<double>(i % 2);
    }
    for (auto _ : state) {
        std::string body;
        qor::figures::draw_karnaugh_map(body, variables, values, true, 37, "odd = 1");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_KarnaughMapSixVariables)->Unit(benchmark::kMicrosecond);

// The table of the four-variable assignment figure alone.
void BM_TruthTableFourVariables(benchmark::State& state) {
    const std::vector<std::string> variables = {"a", "b", "c", "d"};
    std::vector<qor::figures::TruthColumn> columns(1);
    columns[0].name = "odd";
    // The parity of the row index's set bits: row 7 has three ones and gives 1, row 3 has two and
    // gives 0.
    for (std::size_t i = 0; i < 16; ++i) columns[0].values.emplace_back(static_cast<double>(std::popcount(i) % 2));
    for (auto _ : state) {
        std::string body;
        qor::figures::draw_truth_table(body, variables, columns, true, 10, "odd = 0");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_TruthTableFourVariables)->Unit(benchmark::kMicrosecond);

// The assignment figure of four variables: 15 rows solved through the budget. Compare with the
// same 15 solves made directly, below.
constexpr const char* four_assignments = "a = 1, b = 0, c = 1, d = 0";

const std::vector<qor::coerce::InputEntry>& assignment_inputs() {
    // Static so the entry is built once and the returned reference stays valid for both
    // benchmarks.
    static const std::vector<qor::coerce::InputEntry> inputs = {
        {"assignment", qor::coerce::InputValue::text(four_assignments)}};
    return inputs;
}

void BM_AssignmentFigureFourVariables(benchmark::State& state) {
    const qor::pack::ModelPack& pack = qor::figures::testing::fixture_pack();
    const std::string key(qor::figures::testing::truth_assign_key);
    // Solved once before timing; its outcome is not checked, and its outputs seed the figure
    // context.
    const qor::engine::SolveAnswer answer = qor::engine::solve(pack, key, assignment_inputs(), std::nullopt);
    qor::figures::FigureContext context;
    context.outputs = qor::figures::output_value(pack, key, answer);
    context.primary = "odd";
    context.summary = "odd = 0";
    context.specs = qor::figures::input_specs(pack, key);
    context.inputs = assignment_inputs();
    for (auto _ : state) {
        qor::figures::EvaluationBudget budget = qor::figures::start_budget(
            pack, key, std::nullopt, qor::figures::max_evaluations, std::nullopt, qor::figures::steady_clock());
        auto figure = qor::figures::truth_table_figure(budget, context);
        // Four variables give 16 rows; the entered row already has the answer above, so 15 are
        // evaluated.
        if (!figure || budget.evaluations != 15) state.SkipWithError("the figure did not make 15 evaluations");
        benchmark::DoNotOptimize(figure);
    }
}
BENCHMARK(BM_AssignmentFigureFourVariables)->Unit(benchmark::kMicrosecond);

void BM_AssignmentFifteenPlainSolves(benchmark::State& state) {
    const qor::pack::ModelPack& pack = qor::figures::testing::fixture_pack();
    const std::string key(qor::figures::testing::truth_assign_key);
    const std::string text = four_assignments;
    const auto entries = qor::figures::parse_boolean_assignment(text);
    // The row that the entered assignment itself stands for, skipped below like the figure skips
    // it.
    const std::uint64_t user_row = qor::figures::assignment_user_row(text, *entries);
    std::vector<std::vector<qor::coerce::InputEntry>> requests;
    for (std::uint64_t row = 0; row < 16; ++row) {
        if (row == user_row) continue;
        requests.push_back(
            {{"assignment", qor::coerce::InputValue::text(qor::figures::assignment_row_text(text, *entries, row))}});
    }
    for (auto _ : state) {
        for (const auto& inputs : requests) {
            // All 15 requests are solved each iteration, so one iteration compares with one figure
            // above.
            auto solved = qor::engine::solve(pack, key, inputs, std::nullopt);
            benchmark::DoNotOptimize(solved);
        }
    }
}
BENCHMARK(BM_AssignmentFifteenPlainSolves)->Unit(benchmark::kMicrosecond);

}  // namespace
