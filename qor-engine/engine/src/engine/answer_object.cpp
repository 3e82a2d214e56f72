/*
 * Converts between the engine's answer and request types and their JSON forms. answer_object
 * builds an answer's object one member at a time, with number_or_null and text_list forming the
 * member values. read_solve_request takes the request by value and moves its input values into the
 * entries it reads. unrecognized_request_object builds the fixed reply to text that could not be
 * read as JSON.
 */
#include "engine/answer_object.h"

#include <cmath>

#include "py/json_bridge.h"

namespace qor::engine {

namespace {

using json::JsonValue;

// A finite number as its shortest text; null otherwise.
JsonValue number_or_null(double value) {
    // json_number_text gives nothing for NaN or an infinity, so such a value is written as null
    // rather than as number text.
    if (auto text = py::json_number_text(value)) return JsonValue::number_text(std::move(*text));
    return JsonValue();
}

JsonValue text_list(const std::vector<std::string>& texts) {
    JsonValue list = JsonValue::array();
    for (const std::string& text : texts) list.push_back(JsonValue::from_string(text));
    return list;
}

}  // namespace

JsonValue answer_object(const SolveAnswer& answer) {
    JsonValue object = JsonValue::object();
    object.set("outcome", JsonValue::from_string(answer.outcome));
    object.set("message", JsonValue::from_string(answer.message));
    // "value" and "unit" are set even when absent, as null, so every answer object carries the
    // same four leading members.
    object.set("value", answer.value ? number_or_null(*answer.value) : JsonValue());
    object.set("unit", answer.unit ? JsonValue::from_string(*answer.unit) : JsonValue());
    if (answer.solved_for) object.set("solved_for", JsonValue::from_string(*answer.solved_for));
    if (!answer.si.empty()) {
        JsonValue si = JsonValue::array();
        for (const SiValue& value : answer.si) {
            // Each SI value becomes a two-item array [symbol, number], and its number is null when
            // it is not finite.
            si.push_back(JsonValue::array({JsonValue::from_string(value.symbol), number_or_null(value.value)}));
        }
        object.set("si", std::move(si));
    }
    if (!answer.values.empty()) {
        JsonValue values = JsonValue::array();
        for (const AnswerValue& value : answer.values) {
            // Each value becomes [symbol, value, unit], and the value goes in as the JSON it
            // already holds, with no re-formatting.
            values.push_back(JsonValue::array({JsonValue::from_string(value.symbol), value.value, JsonValue::from_string(value.unit)}));
        }
        object.set("values", std::move(values));
    }
    if (answer.target) object.set("target", JsonValue::from_string(*answer.target));
    if (!answer.phrase.empty()) object.set("phrase", JsonValue::from_string(answer.phrase));
    if (!answer.assumptions.empty()) object.set("assumptions", text_list(answer.assumptions));
    if (!answer.name.empty()) object.set("name", JsonValue::from_string(answer.name));
    if (!answer.equation.empty()) object.set("equation", JsonValue::from_string(answer.equation));
    return object;
}

SolveRequest read_solve_request(JsonValue request) {
    SolveRequest read;
    if (!request.is_object()) return read;
    // A key or target of any other JSON type is skipped, leaving the key empty and the target
    // absent.
    if (const JsonValue* key = request.find("key"); key && key->is_string()) read.key = key->as_string();
    if (const JsonValue* target = request.find("target"); target && target->is_string()) read.target = target->as_string();
    JsonValue* inputs = request.find("inputs");
    if (!inputs) return read;
    // The request is ours: its values move into the inputs, so a long list is never copied.
    if (inputs->is_object()) {
        // Object members become entries in the order members() yields them, and each value is
        // moved out of the request.
        for (auto& [name, value] : inputs->members()) read.inputs.push_back({name, coerce::json_to_input(std::move(value))});
    } else if (inputs->is_array()) {
        for (JsonValue& element : inputs->items()) {
            // Every element becomes an entry, even a malformed one. The name is empty unless the
            // first item is a text, and the value is null without a second item. For example,
            // ["x"] gives "x" with a null value, and 5 gives an empty name with a null value.
            const bool is_pair = element.is_array() && element.items().size() >= 2;
            const bool named = element.is_array() && !element.items().empty() && element.items()[0].is_string();
            // take_string moves the name out of the request instead of copying it.
            read.inputs.push_back({named ? element.items()[0].take_string() : std::string(),
                                   coerce::json_to_input(is_pair ? std::move(element.items()[1]) : JsonValue())});
        }
    }
    return read;
}

JsonValue unrecognized_request_object(std::string_view reader_message) {
    JsonValue object = JsonValue::object();
    object.set("outcome", JsonValue::from_string("UNRECOGNIZED_FORMAT"));
    object.set("message", JsonValue::from_string("not a JSON request: " + std::string(reader_message)));
    return object;
}

}  // namespace qor::engine
