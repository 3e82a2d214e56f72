/*
 * Fixture procedure that deals the rows of a point matrix round a number of groups in turn, labels
 * each row with its group letter and reports each group's mean row as its centre. The group count
 * defaults to 3, and the record bounds it to 1..26 so that the letters stay within A..Z.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "point_groups", "name": "Classes of points", "method": "rows dealt round the groups; centres = means",
     "primary": "count", "native": true,
     "inputs": [
       {"symbol": "P", "kind": "number", "meaning": "points, one row each", "type": "matrix"},
       {"symbol": "groups", "kind": "integer", "meaning": "how many groups the rows are dealt into",
        "type": "integer", "min": 1, "max": 26, "required": false},
       {"symbol": "w", "kind": "number", "meaning": "weights of the separating line", "type": "vector",
        "required": false},
       {"symbol": "b", "kind": "number", "meaning": "offset of the separating line", "type": "text",
        "required": false},
       {"symbol": "Q", "kind": "number", "meaning": "further points", "type": "matrix", "required": false},
       {"symbol": "m", "kind": "number", "meaning": "a marked point", "type": "vector", "required": false}
     ],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "number of rows"},
                 {"symbol": "group", "kind": "number", "meaning": "group letter of each row"},
                 {"symbol": "centres", "kind": "number", "meaning": "mean row of each group"}]})json";

constexpr std::int64_t default_groups = 3;

engine::ProcedureOutcome point_groups(const engine::CoercedInputs& inputs) {
    const coerce::Matrix& rows = inputs.at("P").as_matrix();
    const auto groups_input = inputs.find("groups");
    // When groups is absent, default_groups is used; the integer is cast to size_t for the
    // comparison and indexing below.
    const auto groups =
        static_cast<std::size_t>(groups_input == inputs.end() ? default_groups : groups_input->second.as_integer());
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    // At least one row per group keeps every members count above zero, so the mean below never
    // divides by zero, and makes rows non-empty before rows.front() is read.
    if (rows.size() < groups) return engine::ProcedureOutcome::message("P needs at least one row per group");

    json::JsonArray letters;
    // The width of the first row sets the length of every sum row, and so of every centre.
    std::vector<std::vector<double>> sums(groups, std::vector<double>(rows.front().size(), 0.0));
    std::vector<double> members(groups, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows go round the groups by index: with 5 rows and 2 groups, the letters are A, B, A, B,
        // A, and group A averages rows 0, 2 and 4.
        const std::size_t group = i % groups;
        letters.push_back(json::JsonValue::from_string(std::string(1, static_cast<char>('A' + group))));
        for (std::size_t j = 0; j < rows[i].size(); ++j) sums[group][j] += rows[i][j];
        members[group] += 1.0;
    }
    json::JsonArray centres;
    for (std::size_t group = 0; group < groups; ++group) {
        json::JsonArray centre;
        for (const double sum : sums[group]) {
            std::optional<json::JsonValue> mean = fixture_number(sum / members[group]);
            // One mean that fixture_number cannot give turns the whole outcome into no answer.
            if (!mean) return engine::ProcedureOutcome::no_answer();
            centre.push_back(std::move(*mean));
        }
        centres.push_back(json::JsonValue::array(std::move(centre)));
    }
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("count", json::JsonValue::from_int(static_cast<std::int64_t>(rows.size())));
    outputs.emplace_back("group", json::JsonValue::array(std::move(letters)));
    outputs.emplace_back("centres", json::JsonValue::array(std::move(centres)));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure point_groups_procedure() { return {point_groups_key, record, point_groups}; }

}  // namespace qor::figures::testing
