#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "doubled_value", "name": "Doubled value", "method": "value = 2 x", "primary": "value", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the value to double", "type": "number"}],
     "outputs": [{"symbol": "value", "kind": "number", "meaning": "Doubled value"},
                 {"symbol": "parts", "kind": "number", "meaning": "Parts of the value"}]})json";

engine::ProcedureOutcome doubled_value(const engine::CoercedInputs& inputs) {
    // x is read before the work ticks, so its value is in hand before any cost is counted.
    const double x = inputs.at("x").as_number();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    std::optional<json::JsonValue> value = fixture_number(2.0 * x);
    std::optional<json::JsonValue> part = fixture_number(x);
    // A finite x whose double overflows to infinity gives no answer.
    if (!value || !part) return engine::ProcedureOutcome::no_answer();
    json::JsonValue parts = json::JsonValue::object();
    parts.set("x", std::move(*part));
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("value", std::move(*value));
    outputs.emplace_back("parts", std::move(parts));
    return fixture_outputs(std::move(outputs));
}

}  // namespace

FixtureProcedure doubled_value_procedure() { return {doubled_value_key, record, doubled_value}; }

}  // namespace qor::figures::testing
