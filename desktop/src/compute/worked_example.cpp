/*
 * Runs a capability's worked example the way a filled form is run: each example input becomes a
 * text in a request object, the request is read back through the engine's request reader and
 * solved, and the answer object is kept. Only a solved answer goes on to build the explanation
 * context and, when templates are given, the filled explanation. The entered inputs hold views
 * into `capability` and the pack, valid for this call.
 */
#include "compute/worked_example.h"

#include <vector>

#include "compute/answer_values.h"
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
    // A kind whose unit is "1" is dimensionless, so it counts as having no unit, the same as an
    // undeclared input or an unknown kind.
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

}  // namespace

ExampleComputation compute_worked_example(const qor::pack::ModelPack& pack, std::string_view key,
                                          const data::CapData& capability, const data::Explain* templates) {
    const qor::pack::Procedure* procedure = qor::pack::find_capability(pack.procedures, key);

    std::vector<EnteredInput> entered;
    JsonValue inputs = JsonValue::object();
    for (const auto& [name, example] : capability.example) {
        // The target is what the solve computes, so its example value is never sent as an input.
        if (capability.target && name == *capability.target) continue;
        const std::string_view value = qor::text::trim_white_space(example.value);
        if (value.empty()) continue;
        const qor::pack::ProcedureInput* input = declared_input(procedure, name);
        // The example's unit text is sent only when the declared kind has a unit. For example,
        // value "2.5" with unit "m" is sent as "2.5 m"; for a plain-number input it is sent as
        // "2.5" and the unit is dropped.
        const std::string_view unit = base_unit(pack, input).empty() ? std::string_view()
                                                                     : qor::text::trim_white_space(example.unit);
        std::string sent(value);
        if (!unit.empty()) sent.append(" ").append(unit);
        inputs.set(name, JsonValue::from_string(std::move(sent)));
        // An input the procedure does not declare is still sent, and its type is taken as
        // "number".
        entered.push_back({name, value, unit, input ? std::string_view(input->type) : std::string_view("number")});
    }

    ExampleComputation computed;
    computed.request = JsonValue::object();
    computed.request.set("key", JsonValue::from_string(std::string(key)));
    computed.request.set("inputs", std::move(inputs));
    computed.request.set("target", capability.target ? JsonValue::from_string(*capability.target) : JsonValue());

    // Reading the request back, rather than passing `inputs` straight to solve, makes the example
    // go through the same parsing as any other request.
    const qor::engine::SolveRequest request = qor::engine::read_solve_request(computed.request);
    computed.answer = qor::engine::answer_object(qor::engine::solve(pack, request.key, request.inputs, request.target));
    if (text_member(computed.answer, "outcome") == solved_outcome) {
        computed.context = explanation_context(entered, computed_values(computed.answer, capability.target));
        if (templates) computed.explanation = fill_descriptor_explanation(*templates, computed.context);
    }
    return computed;
}

}  // namespace torvik::compute
