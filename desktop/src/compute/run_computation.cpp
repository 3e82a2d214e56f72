/*
 * Turns a filled capability form into a solve request, solves it against the model's pack and
 * turns the answer object into rows, a headline, assumptions and an explanation for the window.
 * run_computation builds the request with request_of, times answer_text, then parses the answer
 * text back; only a solved outcome goes on past the outcome and message. Row meanings come from
 * the form first and the descriptor's outputs second, and the descriptor with its explanation
 * templates is used only when the model is the program's own.
 */
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compute/answer_values.h"
#include "compute/desktop_services.h"
#include "compute/explanation_context.h"
#include "data/model_descriptor.h"
#include "engine/answer_cache.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "explain/fill_explanation.h"
#include "py/work_limit.h"
#include "text/utf8.h"

namespace torvik::compute {

namespace {

using qor::json::JsonValue;

// The descriptor describes the program's own model only.
constexpr std::size_t own_model_position = 0;

// The request a form sends: each filled field's trimmed value, with its unit when the input's
// kind has one; the field of the quantity to find and blank fields are left out. `entered`
// gets what the explanation shows of each, borrowing from the form.
JsonValue request_of(const CapabilityForm& form, std::vector<EnteredInput>& entered) {
    JsonValue inputs = JsonValue::object();
    for (const FormField& field : form.fields) {
        if (form.target && field.name == *form.target) continue;
        const std::string_view value = qor::text::trim_white_space(field.value_entry);
        if (value.empty()) continue;
        // A base unit of "1" marks a quantity with no unit, so its unit entry is not sent; a value
        // " 12 " with unit "kg" is sent as "12 kg".
        const bool has_unit = !field.base_unit.empty() && field.base_unit != "1";
        const std::string_view unit = has_unit ? qor::text::trim_white_space(field.unit_entry) : std::string_view();
        std::string sent(value);
        if (!unit.empty()) sent.append(" ").append(unit);
        inputs.set(field.name, JsonValue::from_string(std::move(sent)));
        entered.push_back({field.name, value, unit, field.type});
    }
    JsonValue request = JsonValue::object();
    request.set("key", JsonValue::from_string(form.key));
    request.set("inputs", std::move(inputs));
    // With no quantity to find, "target" is written as JSON null rather than left out.
    request.set("target", form.target ? JsonValue::from_string(*form.target) : JsonValue());
    return request;
}

// Solves the request text as the engine reads requests, keeps a solved answer in this thread's
// answer cache for the figures that follow, and gives the answer object's text.
std::string answer_text(const qor::pack::ModelPack& pack, const std::string& request_text) {
    const auto request = qor::json::parse_json(request_text);
    // A request text that does not parse gives the engine's unrecognized-request object with the
    // parse message, so the caller still reads an answer object; nothing is solved or cached.
    if (!request) return qor::json::write_json(qor::engine::unrecognized_request_object(request.error().message));
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(*request);
    // The work counter is read around the solve alone, and that difference is stored with the
    // cached answer.
    const std::uint64_t before = qor::py::solve_work_counter();
    const qor::engine::SolveAnswer answer = qor::engine::solve(pack, read.key, read.inputs, read.target);
    const std::uint64_t work = qor::py::solve_work_counter() - before;
    qor::engine::store_cached_answer(*request, answer, work);
    return qor::json::write_json(qor::engine::answer_object(answer));
}

std::string shown_text(const JsonValue& value) {
    // The text a row shows: null as "none", booleans as words, then the explanation's value text,
    // else compact JSON.
    if (value.is_null()) return "none";
    if (value.is_bool()) return value.as_bool() ? "true" : "false";
    if (std::optional<std::string> text = qor::explain::value_text(value)) return std::move(*text);
    return qor::json::write_json(value);
}

std::string full_text(const JsonValue& value) {
    // A number keeps the text the answer wrote it with, so the row's full text is not reformatted.
    if (value.is_number()) return std::string(value.number_text());
    if (value.is_string()) return std::string(value.as_string());
    return qor::json::write_json(value);
}

std::string row_meaning(const CapabilityForm& form, const data::CapData* cap, std::string_view symbol) {
    // A form field's meaning comes before the capability's output meaning; empty when neither
    // names the symbol.
    for (const FormField& field : form.fields) {
        if (field.name == symbol) return field.meaning;
    }
    if (cap) {
        for (const data::Output& output : cap->outputs) {
            if (output.symbol == symbol) return output.meaning;
        }
    }
    return {};
}

std::string headline_of(const JsonValue& answer) {
    std::string headline(text_member(answer, "name"));
    const std::string_view equation = text_member(answer, "equation");
    // Name "Ohm's law" and equation "V = I R" give "Ohm's law: V = I R"; an empty equation or one
    // equal to the name leaves the name alone.
    if (!equation.empty() && equation != headline) headline.append(": ").append(equation);
    return headline;
}

std::vector<std::string> assumptions_of(const JsonValue& answer) {
    std::vector<std::string> assumptions;
    const JsonValue* listed = answer.find("assumptions");
    // A missing or non-array member gives no assumptions; items that are not texts are skipped.
    if (!listed || !listed->is_array()) return assumptions;
    for (const JsonValue& item : listed->items()) {
        if (item.is_string()) assumptions.emplace_back(item.as_string());
    }
    return assumptions;
}

}  // namespace

ComputeResult run_computation(const valmora::ModelEntry& model, const CapabilityForm& form) {
    std::vector<EnteredInput> entered;
    ComputeResult result;
    result.request = qor::json::write_json(request_of(form, entered));

    const auto started = std::chrono::steady_clock::now();
    const std::string text = answer_text(model.pack(), result.request);
    // The time covers the solve and writing the answer object, not building the request or reading
    // the answer back.
    result.elapsed_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    const auto read_back = qor::json::parse_json(text);
    const JsonValue answer = read_back ? *read_back : JsonValue();
    const JsonValue* outcome = answer.is_object() ? answer.find("outcome") : nullptr;
    // An answer that does not parse or has no text outcome is reported as INTERNAL_ERROR, so it is
    // never solved.
    result.outcome = outcome && outcome->is_string() ? std::string(outcome->as_string()) : "INTERNAL_ERROR";
    result.solved = result.outcome == qor::engine::status::solved;
    result.message = std::string(text_member(answer, "message"));
    if (!result.solved) return result;

    const bool described = model.id == valmora::model_entry.id;
    // For another model there is no descriptor: meanings come from the form only and no
    // explanation is filled.
    const data::ModelDescriptor* descriptor = described ? &data::model_descriptor(own_model_position) : nullptr;
    const data::CapData* cap = descriptor ? descriptor->find_cap(form.key) : nullptr;
    const std::vector<ComputedValue> values = computed_values(answer, form.target);
    for (const ComputedValue& value : values) {
        result.rows.push_back({std::string(value.symbol), row_meaning(form, cap, value.symbol), shown_text(value.value),
                               full_text(value.value), value.unit == "1" ? std::string() : std::string(value.unit)});
    }
    result.headline = headline_of(answer);
    result.assumptions = assumptions_of(answer);
    if (const data::Explain* templates = descriptor ? descriptor->find_explain(form.key) : nullptr) {
        result.explanation = fill_descriptor_explanation(*templates, explanation_context(entered, values));
    }
    return result;
}

}  // namespace torvik::compute
