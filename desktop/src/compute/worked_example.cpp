#include "compute/worked_example.h"

#include <vector>

#include "compute/explanation_context.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "text/utf8.h"

namespace torvik::compute {

namespace {

using qor::json::JsonValue;

constexpr std::string_view solved_outcome = "SOLVED";

// The unit an input's value is entered in: none for a plain number.
std::string_view base_unit(const qor::pack::ModelPack& pack, const qor::pack::ProcedureInput* input) {
    if (!input) return {};
    const auto kind = pack.kinds.find(input->kind);
    if (kind == pack.kinds.end() || kind->second.unit == "1") return {};
    return kind->second.unit;
}

const qor::pack::ProcedureInput* declared_input(const qor::pack::Procedure* procedure, std::string_view name) {
    if (!procedure) return nullptr;
    for (const qor::pack::ProcedureInput& input : procedure->inputs) {
        if (input.symbol == name) return &input;
    }
    return nullptr;
}

std::string_view text_member(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.is_object() ? object.find(name) : nullptr;
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

// The computed values of a solved answer object: its "values", else its one "value".
std::vector<ComputedValue> computed_values(const JsonValue& answer, const std::optional<std::string>& target) {
    static const JsonValue null_value;
    std::vector<ComputedValue> values;
    if (const JsonValue* listed = answer.find("values"); listed && listed->is_array() && !listed->items().empty()) {
        for (const JsonValue& row : listed->items()) {
            const bool is_row = row.is_array() && row.items().size() >= 2;
            const auto item_text = [&](std::size_t at) {
                return row.is_array() && row.items().size() > at && row.items()[at].is_string()
                           ? std::string_view(row.items()[at].as_string())
                           : std::string_view();
            };
            values.push_back({item_text(0), is_row ? row.items()[1] : null_value, item_text(2)});
        }
    } else if (const JsonValue* value = answer.find("value"); value && !value->is_null()) {
        std::string_view symbol = text_member(answer, "target");
        if (symbol.empty()) symbol = target ? std::string_view(*target) : std::string_view("value");
        values.push_back({symbol, *value, text_member(answer, "unit")});
    }
    return values;
}

}  // namespace

ExampleComputation compute_worked_example(const qor::pack::ModelPack& pack, std::string_view key,
                                          const data::CapData& capability, const data::Explain* templates) {
    const qor::pack::Procedure* procedure = qor::pack::find_capability(pack.procedures, key);

    std::vector<EnteredInput> entered;
    JsonValue inputs = JsonValue::object();
    for (const auto& [name, example] : capability.example) {
        if (capability.target && name == *capability.target) continue;
        const std::string_view value = qor::text::trim_white_space(example.value);
        if (value.empty()) continue;
        const qor::pack::ProcedureInput* input = declared_input(procedure, name);
        const std::string_view unit = base_unit(pack, input).empty() ? std::string_view()
                                                                     : qor::text::trim_white_space(example.unit);
        std::string sent(value);
        if (!unit.empty()) sent.append(" ").append(unit);
        inputs.set(name, JsonValue::from_string(std::move(sent)));
        entered.push_back({name, value, unit, input ? std::string_view(input->type) : std::string_view("number")});
    }

    ExampleComputation computed;
    computed.request = JsonValue::object();
    computed.request.set("key", JsonValue::from_string(std::string(key)));
    computed.request.set("inputs", std::move(inputs));
    computed.request.set("target", capability.target ? JsonValue::from_string(*capability.target) : JsonValue());

    const qor::engine::SolveRequest request = qor::engine::read_solve_request(computed.request);
    computed.answer = qor::engine::answer_object(qor::engine::solve(pack, request.key, request.inputs, request.target));
    if (text_member(computed.answer, "outcome") == solved_outcome) {
        computed.context = explanation_context(entered, computed_values(computed.answer, capability.target));
        if (templates) computed.explanation = fill_descriptor_explanation(*templates, computed.context);
    }
    return computed;
}

}  // namespace torvik::compute
