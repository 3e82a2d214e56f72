/*
 * Builds the JSON context that explanation templates are filled from. Entered texts are turned
 * into booleans, exact integers or decimals where they plainly read as such, and otherwise kept as
 * typed. Computed values are copied in as the answer holds them. The standard template is tried
 * first, then the short one, and the first that fills is returned.
 */
#include "compute/explanation_context.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "explain/fill_explanation.h"
#include "num/decimal_literal.h"
#include "py/json_bridge.h"

namespace torvik::compute {

namespace {

using qor::json::JsonValue;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// `lower` must already be lowercase, since only `text` is folded: "TRUE" matches "true".
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded != lower[i]) return false;
    }
    return true;
}

std::string_view without_sign(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return text;
}

// "007" as 7 and "-000" as -0: the digits are kept exactly, however many, without their
// leading zeros.
std::optional<JsonValue> integer_value(std::string_view text) {
    // A '+' sign is dropped: "+007" gives 7.
    std::string_view digits = without_sign(text);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (!is_ascii_digit(c)) return std::nullopt;
    }
    const std::size_t first_nonzero = digits.find_first_not_of('0');
    digits = first_nonzero == std::string_view::npos ? std::string_view("0") : digits.substr(first_nonzero);
    // `text` cannot be empty here, since `digits` was not.
    std::string number = text.front() == '-' ? "-" : "";
    number += digits;
    return JsonValue::number_text(std::move(number));
}

// Only texts made of digits, signs, points and exponent letters are read as doubles, so that
// "inf", "nan" and "1_000" stay as typed.
bool looks_decimal(std::string_view text) {
    const std::string_view body = without_sign(text);
    // A letter-led text such as "e5" is rejected here; one like "1..2" passes this filter and is
    // left to the literal reader.
    if (body.empty() || !(is_ascii_digit(body.front()) || body.front() == '.')) return false;
    for (const char c : body) {
        if (!(is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    }
    return true;
}

std::optional<JsonValue> decimal_value(std::string_view text) {
    if (!looks_decimal(text)) return std::nullopt;
    const std::optional<double> number = qor::num::read_float_literal(text);
    // An overflow such as "1e400" reads as infinity and so stays text.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // The shared writer gives every zero as "0.0"; a typed negative zero reads back as itself.
    if (*number == 0.0 && std::signbit(*number)) return JsonValue::number_text("-0.0");
    return JsonValue::number_text(*qor::py::json_number_text(*number));
}

JsonValue entry(JsonValue value, std::string_view unit) {
    JsonValue object = JsonValue::object();
    object.set("value", std::move(value));
    object.set("unit", JsonValue::from_string(std::string(unit)));
    return object;
}

}  // namespace

// The boolean test runs only for a boolean input, so "true" typed into a number field stays text.
JsonValue shown_input_value(std::string_view value, std::string_view type) {
    if (type == "boolean") {
        if (equals_ignoring_ascii_case(value, "true")) return JsonValue::from_bool(true);
        if (equals_ignoring_ascii_case(value, "false")) return JsonValue::from_bool(false);
    }
    // Integers are tried before decimals so "12" keeps its exact digits instead of becoming
    // "12.0".
    if (auto integer = integer_value(value)) return std::move(*integer);
    if (auto decimal = decimal_value(value)) return std::move(*decimal);
    return JsonValue::from_string(std::string(value));
}

JsonValue explanation_context(std::span<const EnteredInput> inputs, std::span<const ComputedValue> outputs) {
    JsonValue entered = JsonValue::object();
    for (const EnteredInput& input : inputs) {
        // Each value is an object holding the shown value and its unit, and an empty unit is kept
        // as an empty string.
        entered.set(std::string(input.name), entry(shown_input_value(input.value, input.type), input.unit));
    }
    JsonValue computed = JsonValue::object();
    for (const ComputedValue& output : outputs) {
        computed.set(std::string(output.symbol), entry(output.value, output.unit));
    }
    JsonValue context = JsonValue::object();
    context.set("inputs", std::move(entered));
    context.set("outputs", std::move(computed));
    return context;
}

std::optional<std::string> fill_descriptor_explanation(const data::Explain& templates, const JsonValue& context) {
    // A template that is present but fails to fill moves on to the next one.
    for (const std::optional<std::string>* text : {&templates.standard, &templates.short_text}) {
        if (!text->has_value() || (*text)->empty()) continue;
        if (auto filled = qor::explain::fill_explanation(**text, context)) return filled;
    }
    return std::nullopt;
}

}  // namespace torvik::compute
