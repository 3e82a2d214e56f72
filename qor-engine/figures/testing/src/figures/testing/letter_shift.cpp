/*
 * Fixture procedure that moves each ASCII letter of a text a given number of places round the
 * alphabet, keeping its case and leaving other characters as they are. The record describes its
 * inputs and output, and letter_shift_procedure pairs the record with the key and the shifting
 * function.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "letter_shift", "name": "Letter shift", "method": "each letter moved along the alphabet",
     "primary": "shifted", "native": true,
     "inputs": [
       {"symbol": "text", "kind": "number", "meaning": "text to shift", "type": "text"},
       {"symbol": "shift", "kind": "integer", "meaning": "places to move each letter", "type": "integer"}
     ],
     "outputs": [{"symbol": "shifted", "kind": "number",
                  "meaning": "the text with each letter moved along the alphabet"}]})json";

char shifted_letter(char c, std::int64_t shift) {
    const char base = c >= 'a' && c <= 'z' ? 'a' : c >= 'A' && c <= 'Z' ? 'A' : 0;
    if (base == 0) return c;
    // The second modulo keeps the result in 0..25 for negative shifts, because % keeps the
    // dividend's sign: 'b' with shift -3 gives ((1 - 3) % 26 + 26) % 26 = 24, which is 'y'.
    const std::int64_t moved = ((c - base + shift) % 26 + 26) % 26;
    return static_cast<char>(base + moved);
}

engine::ProcedureOutcome letter_shift(const engine::CoercedInputs& inputs) {
    std::string text = inputs.at("text").as_text();
    const std::int64_t shift = inputs.at("shift").as_integer();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    for (char& c : text) c = shifted_letter(c, shift);
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("shifted", json::JsonValue::from_string(std::move(text)));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure letter_shift_procedure() { return {letter_shift_key, record, letter_shift}; }

}  // namespace qor::figures::testing
