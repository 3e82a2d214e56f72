/*
 * Fixture procedure that returns the whole parts of the absolute values of two numbers, twice the
 * first of these, both together as an array, and a sign word for x. Its outputs mix scalars, an
 * array and a string.
 */
#include <cmath>
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "step_response", "name": "Whole parts", "method": "x_part = floor(|x|), y_part = floor(|y|)",
     "primary": "x_part",
     "native": true,
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "first amount", "type": "number"},
       {"symbol": "y", "kind": "number", "meaning": "second amount", "type": "number"},
       {"symbol": "n", "kind": "integer", "meaning": "ignored count", "type": "integer", "min": 0, "max": 30}
     ],
     "outputs": [{"symbol": "x_part", "kind": "number", "meaning": "whole part of x"},
                 {"symbol": "y_part", "kind": "number", "meaning": "whole part of y"},
                 {"symbol": "x_double", "kind": "number", "meaning": "twice the whole part of x"},
                 {"symbol": "parts", "kind": "number", "meaning": "whole parts of x and y"},
                 {"symbol": "sign", "kind": "number", "meaning": "sign of x"}]})json";

engine::ProcedureOutcome step_response(const engine::CoercedInputs& inputs) {
    const double x = inputs.at("x").as_number();
    const double y = inputs.at("y").as_number();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    // The sign is dropped before flooring: x = -2.7 gives floor(2.7) = 2, x_double 4 and sign
    // negative.
    std::optional<json::JsonValue> whole_x = fixture_number(std::floor(std::fabs(x)));
    std::optional<json::JsonValue> whole_y = fixture_number(std::floor(std::fabs(y)));
    std::optional<json::JsonValue> double_x = fixture_number(2.0 * std::floor(std::fabs(x)));
    if (!whole_x || !whole_y || !double_x) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    // x_part and y_part take copies so that the same values can still be moved into parts below;
    // moving them here would leave parts holding moved-from values.
    outputs.emplace_back("x_part", *whole_x);
    outputs.emplace_back("y_part", *whole_y);
    outputs.emplace_back("x_double", std::move(*double_x));
    outputs.emplace_back("parts", json::JsonValue::array({std::move(*whole_x), std::move(*whole_y)}));
    // Zero, including negative zero since it compares equal to 0, counts as positive.
    outputs.emplace_back("sign", json::JsonValue::from_string(x < 0 ? "negative" : "positive"));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure step_response_procedure() { return {step_response_key, record, step_response}; }

}  // namespace qor::figures::testing
