/*
 * Fixture procedure that multiplies an integer count by a level and grades the total as small
 * below 100 and large otherwise. Its optional inputs steer the work charged through do_work: work
 * replaces tally_default_work, and a slow_count equal to count charges tally_runaway_work instead.
 * tally_inputs builds the matching input entries from a TallyRequest and adds the optional ones
 * only when they are set.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "tally", "name": "Tally of a count", "method": "total = count * level", "primary": "total",
     "native": true, "structured_example": "solve('tally', count=12, level=5)",
     "inputs": [
       {"symbol": "count", "kind": "integer", "meaning": "how many items", "type": "integer", "min": 0},
       {"symbol": "level", "kind": "number", "meaning": "level of each item", "type": "number"},
       {"symbol": "work", "kind": "integer", "meaning": "work units of one solve", "type": "integer",
        "min": 0, "required": false},
       {"symbol": "slow_count", "kind": "integer", "meaning": "the count that runs away", "type": "integer",
        "required": false}
     ],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "Tally of all items"},
                 {"symbol": "grade", "kind": "number", "meaning": "size class of the tally"}]})json";

// Reads an optional integer input by name and gives otherwise when the input is absent.
std::int64_t optional_integer(const engine::CoercedInputs& inputs, std::string_view name, std::int64_t otherwise) {
    const auto found = inputs.find(name);
    return found == inputs.end() ? otherwise : found->second.as_integer();
}

engine::ProcedureOutcome tally(const engine::CoercedInputs& inputs) {
    const std::int64_t count = inputs.at("count").as_integer();
    const double level = inputs.at("level").as_number();
    // The runaway case needs slow_count both present and equal to count; checking contains first
    // keeps at from being called for an absent name.
    const bool runaway = inputs.contains("slow_count") && inputs.at("slow_count").as_integer() == count;
    const auto work = static_cast<std::uint64_t>(optional_integer(inputs, "work", tally_default_work));
    if (!do_work(runaway ? tally_runaway_work : work)) return engine::ProcedureOutcome::no_answer();
    // The level floor is checked after the work is charged, so a low level still spends its work
    // before the message is returned.
    if (level < tally_level_floor) return engine::ProcedureOutcome::message("level must be at least 1");

    const double total = static_cast<double>(count) * level;
    std::optional<json::JsonValue> total_value = fixture_number(total);
    if (!total_value) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("total", std::move(*total_value));
    // Example from the record: count 12 and level 5 give a total of 60, graded small.
    outputs.emplace_back("grade", json::JsonValue::from_string(total < 100 ? "small" : "large"));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure tally_procedure() { return {tally_key, record, tally}; }

std::vector<coerce::InputEntry> tally_inputs(const TallyRequest& request) {
    std::vector<coerce::InputEntry> inputs;
    inputs.push_back({"count", coerce::InputValue::integer(request.count)});
    inputs.push_back({"level", coerce::InputValue::floating(request.level)});
    if (request.work) inputs.push_back({"work", coerce::InputValue::integer(*request.work)});
    if (request.slow_count) inputs.push_back({"slow_count", coerce::InputValue::integer(*request.slow_count)});
    return inputs;
}

}  // namespace qor::figures::testing
