#pragma once

// A procedure's two explanation templates filled from a solved answer through `solve`: the
// request's inputs and the answer's outputs as the templates read them. A template that names
// a value the answer lacks gives nothing.

#include <optional>
#include <string>
#include <vector>

#include "explain/fill_explanation.h"
#include "json/json.h"
#include "lib/model.h"
#include "support/procedure_tests.h"

namespace valmora::procedure_tests {

struct FilledTemplates {
    std::optional<std::string> standard;
    std::optional<std::string> short_text;
};

inline qor::json::JsonValue template_entry(qor::json::JsonValue value) {
    qor::json::JsonValue entry = qor::json::JsonValue::object();
    entry.set("value", std::move(value));
    entry.set("unit", qor::json::JsonValue::from_string(""));
    return entry;
}

// Each input shown as the request wrote it: a number as its repr, a text as it is.
inline FilledTemplates filled_templates(const std::string& key, const std::vector<InputEntry>& inputs) {
    const SolveAnswer answer = ask(key, inputs);
    EXPECT_EQ(answer.outcome, "SOLVED") << request_text(key, inputs);
    qor::json::JsonValue given = qor::json::JsonValue::object();
    for (const InputEntry& input : inputs) {
        const bool number = input.value.kind() == InputValue::Kind::floating;
        given.set(input.name, template_entry(number ? qor::json::JsonValue::number_text(
                                                          qor::py::value_repr(PyValue::floating(input.value.as_float())))
                                                    : qor::json::JsonValue::from_string(input.value.as_text())));
    }
    qor::json::JsonValue found = qor::json::JsonValue::object();
    for (const auto& value : answer.values) found.set(value.symbol, template_entry(value.value));
    qor::json::JsonValue context = qor::json::JsonValue::object();
    context.set("inputs", std::move(given));
    context.set("outputs", std::move(found));
    const qor::json::JsonValue descriptor = *qor::json::parse_json(embedded_model_descriptor());
    const qor::json::JsonValue* templates = descriptor.find("explain")->find(key);
    if (!templates) return {};
    return {qor::explain::fill_explanation(templates->find("standard")->as_string(), context),
            qor::explain::fill_explanation(templates->find("short")->as_string(), context)};
}

}  // namespace valmora::procedure_tests
