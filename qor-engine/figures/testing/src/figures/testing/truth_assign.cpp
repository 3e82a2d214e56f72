/*
 * Fixture procedure that reads a text assignment of truth values to names and answers whether an
 * odd number of them are true. parse_boolean_assignment gives the span of each entry's value in
 * the text, and the parity flips once for each true value.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/boolean_texts.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/truth_fixtures.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "truth_assign", "name": "Odd count of truths", "method": "odd = (number of true values) mod 2",
     "primary": "odd", "native": true,
     "inputs": [{"symbol": "assignment", "kind": "number", "meaning": "truth values given to names",
                 "type": "text"}],
     "outputs": [{"symbol": "odd", "kind": "number", "meaning": "whether an odd number of the values are true"}]})json";

bool is_true_word(std::string_view word) {
    const char first = word.front();
    // Only the first character decides: a value starting with 1, t or T is true, and anything else
    // is false.
    return first == '1' || first == 't' || first == 'T';
}

engine::ProcedureOutcome truth_assign(const engine::CoercedInputs& inputs) {
    const std::string& text = inputs.at("assignment").as_text();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    const std::optional<std::vector<AssignmentEntry>> entries = parse_boolean_assignment(text);
    if (!entries) return engine::ProcedureOutcome::message("the assignment cannot be read");
    bool odd = false;
    for (const AssignmentEntry& entry : *entries) {
        // Each value is cut out of the original text by its start and end offsets. For "a = 1, b =
        // t, c = 0" the parity flips twice, so odd is false.
        if (is_true_word(std::string_view(text).substr(entry.value_start, entry.value_end - entry.value_start))) odd = !odd;
    }
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("odd", json::JsonValue::from_bool(odd));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure truth_assign_procedure() { return {truth_assign_key, record, truth_assign}; }

}  // namespace qor::figures::testing
