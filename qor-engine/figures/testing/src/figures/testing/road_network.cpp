/*
 * Fixture procedure that sums the weights of a list of roads, counting an unweighted road as 1. It
 * also moves a start point one unit along its first coordinate for each road. Work is charged
 * before any input is read.
 */
#include <string>
#include <vector>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "road_network", "name": "Route weight", "method": "weight = sum of edge weights", "primary": "weight",
     "native": true,
     "inputs": [
       {"symbol": "roads", "kind": "number", "meaning": "weighted roads between places", "type": "edges"},
       {"symbol": "places", "kind": "number", "meaning": "where the places lie", "type": "matrix",
        "required": false},
       {"symbol": "start", "kind": "number", "meaning": "where the route starts", "type": "vector",
        "required": false}
     ],
     "outputs": [{"symbol": "weight", "kind": "number", "meaning": "total weight of the roads"},
                 {"symbol": "end", "kind": "number", "meaning": "the start moved one across per road"}]})json";

engine::ProcedureOutcome road_network(const engine::CoercedInputs& inputs) {
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    double weight = 0.0;
    // Example: roads weighted 2, 3 and unset give a weight of 6.
    for (const coerce::Edge& edge : inputs.at("roads").as_edges()) weight += edge.weight.value_or(1.0);
    std::optional<json::JsonValue> total = fixture_number(weight);
    if (!total) return engine::ProcedureOutcome::no_answer();
    const auto start = inputs.find("start");
    // Without a start, the route begins at (0, 0); a given start must have exactly two entries, as
    // checked next.
    const std::vector<double> from = start == inputs.end() ? std::vector<double>{0.0, 0.0} : start->second.as_vector();
    if (from.size() != 2) return engine::ProcedureOutcome::message("start needs two entries");
    // The end moves only in x, by the road count: start (1, 2) with three roads ends at (4, 2),
    // whatever the weights.
    std::optional<json::JsonValue> end_x =
        fixture_number(from[0] + static_cast<double>(inputs.at("roads").as_edges().size()));
    std::optional<json::JsonValue> end_y = fixture_number(from[1]);
    if (!end_x || !end_y) return engine::ProcedureOutcome::no_answer();
    json::JsonArray end;
    end.push_back(std::move(*end_x));
    end.push_back(std::move(*end_y));
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("weight", std::move(*total));
    outputs.emplace_back("end", json::JsonValue::array(std::move(end)));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure road_network_procedure() { return {road_network_key, record, road_network}; }

}  // namespace qor::figures::testing
