/*
 * Builds the fixture pack once from the records of every fixture procedure and answers each of
 * them through one native solver that finds the procedure by key. It also holds the helpers the
 * procedures share: ticking the work counter, making JSON numbers and wrapping outputs into an
 * answer.
 */
#include "figures/testing/fixture_pack.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/fixture_procedure.h"
#include "figures/testing/truth_fixtures.h"
#include "py/json_bridge.h"
#include "py/work_limit.h"

namespace qor::figures::testing {

namespace {

// The order here is the order of the records in the pack document.
std::vector<FixtureProcedure> fixture_procedures() {
    return {tally_procedure(),         points_fit_procedure(),    letter_shift_procedure(),
            word_score_procedure(),    seat_plan_procedure(),     word_pair_procedure(),
            point_groups_procedure(),  displacements_procedure(), road_network_procedure(),
            twelve_sum_procedure(),    step_response_procedure(), mixed_answer_procedure(),
            doubled_value_procedure(),
            genotype_cross_procedure(), network_weight_procedure(), quadratic_roots_procedure(),
            truth_assign_procedure(),  truth_formula_procedure(),   truth_pair_procedure()};
}

std::string pack_document(const std::vector<FixtureProcedure>& procedures) {
    // The three kinds are the only ones the records may name; "length" alone carries a dimension
    // and the unit "m".
    std::string document = R"json({
  "kinds": {
    "number": {"dim": [], "unit": "1"},
    "integer": {"dim": [], "unit": "1"},
    "length": {"dim": ["0", "1"], "unit": "m"}
  },
  "relations": [],
  "procedures": [)json";
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        // Records are joined by commas only between entries, so the array stays valid JSON for any
        // count, including zero.
        if (i > 0) document += ",\n";
        document += procedures[i].record;
    }
    return document + "]}";
}

pack::ModelPack build_pack() {
    std::vector<FixtureProcedure> procedures = fixture_procedures();
    auto loaded = pack::load_pack_text(pack_document(procedures));
    // A pack that fails to load is a fault in the fixtures themselves, so it throws instead of
    // returning an error.
    if (!loaded) throw std::logic_error("the fixture pack loads: " + loaded.error());
    // The procedures are moved into the solver only after pack_document has read them; reordering
    // these steps would build the document from an empty list.
    loaded->native_solver = [procedures = std::move(procedures)](std::string_view key,
                                                                 const engine::CoercedInputs& inputs) {
        const auto found = std::ranges::find(procedures, key, &FixtureProcedure::key);
        // A key missing from the list gets no answer rather than an error.
        return found == procedures.end() ? engine::ProcedureOutcome::no_answer() : found->solve(inputs);
    };
    return std::move(*loaded);
}

}  // namespace

bool do_work(std::uint64_t work) {
    for (std::uint64_t i = 0; i < work; ++i) {
        // Stops at the first refused tick, so a solve under a tight limit stops as soon as the
        // limit is reached.
        if (!py::work_tick()) return false;
    }
    return true;
}

engine::ProcedureOutcome fixture_outputs(std::vector<engine::OutputPair> outputs) {
    return engine::ProcedureOutcome::outputs(std::move(outputs), 0.0);
}

std::optional<json::JsonValue> fixture_number(double value) {
    const std::optional<std::string> text = py::json_number_text(value);
    // Numbers that py::json_number_text cannot write, which per the declaration means ones that
    // are not finite, give none.
    if (!text) return std::nullopt;
    return json::JsonValue::number_text(*text);
}

engine::ProcedureOutcome fixture_number_output(std::string_view symbol, double value) {
    std::optional<json::JsonValue> number = fixture_number(value);
    if (!number) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back(std::string(symbol), std::move(*number));
    return fixture_outputs(std::move(outputs));
}

const pack::ModelPack& fixture_pack() {
    // A function-local static, so the pack is built on the first call and every later call returns
    // that same object.
    static const pack::ModelPack pack = build_pack();
    return pack;
}

}  // namespace qor::figures::testing
