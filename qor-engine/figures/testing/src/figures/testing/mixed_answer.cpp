/*
 * Fixture procedure that turns a matrix of points into four outputs of different JSON shapes: a
 * point count, the rows as a nested array table, a series of first coordinates and a fixed object
 * of shares. One record then yields an answer that mixes scalars, arrays and an object.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "mixed_answer", "name": "Mixed answer", "method": "points, a table, a series and shares",
     "primary": "count", "native": true,
     "inputs": [{"symbol": "X", "kind": "number", "meaning": "points", "type": "matrix"}],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "number of points"},
                 {"symbol": "table", "kind": "number", "meaning": "the points as a table"},
                 {"symbol": "series", "kind": "number", "meaning": "first coordinates"},
                 {"symbol": "shares", "kind": "number", "meaning": "shares of the total"}]})json";

engine::ProcedureOutcome mixed_answer(const engine::CoercedInputs& inputs) {
    const coerce::Matrix& points = inputs.at("X").as_matrix();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    json::JsonArray table;
    json::JsonArray series;
    for (const std::vector<double>& row : points) {
        json::JsonArray cells;
        for (const double cell : row) cells.push_back(*fixture_number(cell));
        table.push_back(json::JsonValue::array(std::move(cells)));
        // An empty row adds 0.0 to the series, so series keeps one entry per row and stays as long
        // as table.
        series.push_back(*fixture_number(row.empty() ? 0.0 : row.front()));
    }
    json::JsonValue shares = json::JsonValue::object();
    // The shares are fixed number texts and do not depend on the points; 0.25 and 0.75 sum to one.
    shares.set("first", json::JsonValue::number_text("0.25"));
    shares.set("rest", json::JsonValue::number_text("0.75"));
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("count", *fixture_number(static_cast<double>(points.size())));
    outputs.emplace_back("table", json::JsonValue::array(std::move(table)));
    outputs.emplace_back("series", json::JsonValue::array(std::move(series)));
    outputs.emplace_back("shares", std::move(shares));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure mixed_answer_procedure() { return {mixed_answer_key, record, mixed_answer}; }

}  // namespace qor::figures::testing
