/*
 * Fixture procedure that reports the total weight of a list of weighted edges and the node
 * touching the most edge ends. An edge without a weight counts as 1. Work is charged before the
 * edges are read, and an empty edge list is refused with a message.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/testing/diagram_fixtures.h"
#include "figures/testing/fixture_pack.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "network_weight", "name": "Network weight", "method": "total_weight = sum of edge weights",
     "primary": "total_weight", "native": true,
     "inputs": [
       {"symbol": "edges", "kind": "number", "meaning": "weighted edges between nodes", "type": "edges"},
       {"symbol": "coords", "kind": "number", "meaning": "where the nodes lie", "type": "matrix", "required": false}
     ],
     "outputs": [{"symbol": "total_weight", "kind": "number", "meaning": "total weight of the edges"},
                 {"symbol": "best_node", "kind": "number", "meaning": "the node with the most edges"}]})json";

// The node with the most edges; the first to appear wins a tie.
std::string best_node(const std::vector<coerce::Edge>& edges) {
    // Degrees are kept in first-seen order and searched linearly, and max_element returns the
    // first of equal maxima, which gives the tie rule above. A self-loop counts twice for its node
    // because both ends are visited.
    std::vector<std::pair<std::string, std::size_t>> degrees;
    for (const coerce::Edge& edge : edges) {
        for (const std::string* end : {&edge.from, &edge.to}) {
            auto found = std::ranges::find(degrees, *end, &std::pair<std::string, std::size_t>::first);
            if (found == degrees.end()) {
                degrees.emplace_back(*end, 1);
            } else {
                ++found->second;
            }
        }
    }
    const auto best = std::ranges::max_element(degrees, [](const auto& a, const auto& b) { return a.second < b.second; });
    // With no edges, degrees is empty and the result is the empty string; network_weight refuses
    // empty edges before calling this.
    return best == degrees.end() ? std::string() : best->first;
}

engine::ProcedureOutcome network_weight(const engine::CoercedInputs& inputs) {
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    const std::vector<coerce::Edge>& edges = inputs.at("edges").as_edges();
    if (edges.empty()) return engine::ProcedureOutcome::message("edges must not be empty");
    double total = 0.0;
    // Example: edges weighted 2 and unset give a total of 2 + 1 = 3.
    for (const coerce::Edge& edge : edges) total += edge.weight.value_or(1.0);
    std::optional<json::JsonValue> total_value = fixture_number(total);
    if (!total_value) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("total_weight", std::move(*total_value));
    outputs.emplace_back("best_node", json::JsonValue::from_string(best_node(edges)));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure network_weight_procedure() { return {network_weight_key, record, network_weight}; }

}  // namespace qor::figures::testing
