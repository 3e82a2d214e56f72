/*
 * Works out the displacements procedure of the fixture pack: it reads up to four two-entry
 * vectors, fills the absent ones with (0, 0), and returns their sum, a difference, a quarter turn,
 * a length and a unit heading as JSON outputs. The pack record and the solver travel together in
 * one FixtureProcedure, so the record's input and output symbols must match the symbols the solver
 * reads and writes. The work ticks come before any input is read, so a solve that is refused still
 * costs `fixture_work`.
 */
#include <cmath>
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "displacements", "name": "Sum of displacements", "method": "sum = a + c + d + e; diff = a - c",
     "primary": "size", "native": true,
     "inputs": [
       {"symbol": "a", "kind": "length", "meaning": "first displacement", "type": "vector"},
       {"symbol": "c", "kind": "length", "meaning": "second displacement", "type": "vector", "required": false},
       {"symbol": "d", "kind": "length", "meaning": "third displacement", "type": "vector", "required": false},
       {"symbol": "e", "kind": "length", "meaning": "fourth displacement", "type": "vector", "required": false},
       {"symbol": "n", "kind": "number", "meaning": "a plain direction", "type": "vector", "required": false}
     ],
     "outputs": [{"symbol": "sum", "kind": "length", "meaning": "all displacements added"},
                 {"symbol": "diff", "kind": "length", "meaning": "first less second displacement"},
                 {"symbol": "turned", "kind": "length", "meaning": "first displacement turned a quarter left"},
                 {"symbol": "size", "kind": "length", "meaning": "length of the first displacement"},
                 {"symbol": "heading", "kind": "number", "meaning": "first displacement scaled to length 1"}]})json";

// A displacement's two entries, taken in the order the vector lists them.
struct Pair {
    double x = 0.0;
    double y = 0.0;
};

// An absent displacement is none at all; a given one needs exactly two entries.
std::optional<Pair> displacement(const engine::CoercedInputs& inputs, std::string_view symbol) {
    const auto found = inputs.find(symbol);
    // An absent symbol gives the zero pair, so it adds nothing to the sum and leaves a unchanged
    // in the difference.
    if (found == inputs.end()) return Pair{};
    const std::vector<double>& entries = found->second.as_vector();
    // One, three or no entries make the whole solve refused rather than cut short or padded.
    if (entries.size() != 2) return std::nullopt;
    return Pair{entries[0], entries[1]};
}

std::optional<json::JsonValue> pair_value(const Pair& pair) {
    std::optional<json::JsonValue> x = fixture_number(pair.x);
    std::optional<json::JsonValue> y = fixture_number(pair.y);
    if (!x || !y) return std::nullopt;
    json::JsonArray items;
    items.push_back(std::move(*x));
    items.push_back(std::move(*y));
    return json::JsonValue::array(std::move(items));
}

engine::ProcedureOutcome displacements(const engine::CoercedInputs& inputs) {
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    std::optional<Pair> a = displacement(inputs, "a");
    std::optional<Pair> c = displacement(inputs, "c");
    std::optional<Pair> d = displacement(inputs, "d");
    std::optional<Pair> e = displacement(inputs, "e");
    // A single bad vector among a, c, d and e refuses the solve with one shared message; n is
    // never read.
    if (!a || !c || !d || !e) return engine::ProcedureOutcome::message("each displacement needs two entries");
    const double size = std::hypot(a->x, a->y);
    // A zero a would divide by zero, so its heading is (0, 0). For a = (3, 4): size 5, heading
    // (0.6, 0.8).
    const Pair heading = size > 0.0 ? Pair{a->x / size, a->y / size} : Pair{};

    std::vector<engine::OutputPair> outputs;
    // Output order follows this list and then size and heading, matching the record's order. For a
    // = (3, 4), turned is (-4, 3).
    for (const auto& [symbol, pair] : {std::pair{"sum", Pair{a->x + c->x + d->x + e->x, a->y + c->y + d->y + e->y}},
                                       std::pair{"diff", Pair{a->x - c->x, a->y - c->y}},
                                       std::pair{"turned", Pair{-a->y, a->x}}}) {
        std::optional<json::JsonValue> value = pair_value(pair);
        // A coordinate that is not finite, such as a sum of huge entries overflowing, turns the
        // whole answer into no answer.
        if (!value) return engine::ProcedureOutcome::no_answer();
        outputs.emplace_back(symbol, std::move(*value));
    }
    std::optional<json::JsonValue> size_value = fixture_number(size);
    std::optional<json::JsonValue> heading_value = pair_value(heading);
    if (!size_value || !heading_value) return engine::ProcedureOutcome::no_answer();
    outputs.emplace_back("size", std::move(*size_value));
    outputs.emplace_back("heading", std::move(*heading_value));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure displacements_procedure() { return {displacements_key, record, displacements}; }

}  // namespace qor::figures::testing
