#include "compute/read_input_values.h"

#include <algorithm>
#include <string>

#include "text/utf8.h"

namespace torvik::compute {

using qor::json::JsonValue;

namespace {

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_sign(char c) noexcept { return c == '+' || c == '-'; }

// The byte length of the exponent that starts at `at` ("e", an optional sign, at least one
// digit), or 0 when the text there has not that shape.
std::size_t exponent_length(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) return 0;
    std::size_t end = at + 1;
    if (end < text.size() && is_sign(text[end])) ++end;
    const std::size_t digits_start = end;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    return end > digits_start ? end - at : 0;
}

// The byte length of the leading number: a sign, a run of digits and points and, after a run
// that is not empty, an exponent. Sets `has_digit` when the run holds a digit.
std::size_t leading_number_length(std::string_view text, bool& has_digit) noexcept {
    std::size_t end = 0;
    if (end < text.size() && is_sign(text[end])) ++end;
    const std::size_t run_start = end;
    has_digit = false;
    while (end < text.size() && (is_ascii_digit(text[end]) || text[end] == '.')) {
        has_digit = has_digit || text[end] != '.';
        ++end;
    }
    if (end > run_start) end += exponent_length(text, end);
    return end;
}

bool is_plain_value(const JsonValue& value) noexcept { return !value.is_array() && !value.is_object(); }

// A list of plain values as "1, 2, null": texts without their quotes, the rest as JSON writes them.
std::string joined_plain_values(const qor::json::JsonArray& items) {
    std::string joined;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) joined += ", ";
        joined += items[index].is_string() ? std::string(items[index].as_string()) : qor::json::write_json(items[index]);
    }
    return joined;
}

}  // namespace

NumberAndUnit split_number_and_unit(std::string_view text) {
    const std::string_view trimmed = qor::text::trim_white_space(text);
    bool has_digit = false;
    const std::size_t number_end = leading_number_length(trimmed, has_digit);
    if (has_digit && number_end < trimmed.size()) {
        std::size_t after = number_end;
        if (qor::text::is_white_space(qor::text::next_code_point(trimmed, after))) {
            const std::string_view unit = qor::text::trim_white_space(trimmed.substr(number_end));
            if (!unit.empty()) return {trimmed.substr(0, number_end), unit};
        }
    }
    return {trimmed, {}};
}

ReadInput read_input(std::string_view name, const JsonValue& value) {
    ReadInput input{.name = std::string(name), .value = {}, .unit = {}};
    switch (value.kind()) {
        case qor::json::Kind::null:
            break;
        case qor::json::Kind::boolean:
            input.value = value.as_bool() ? "true" : "false";
            break;
        case qor::json::Kind::number:
            input.value = value.number_text();
            break;
        case qor::json::Kind::string: {
            const NumberAndUnit split = split_number_and_unit(value.as_string());
            input.value = split.value;
            input.unit = split.unit;
            break;
        }
        case qor::json::Kind::array:
            input.value = std::ranges::all_of(value.items(), is_plain_value) ? joined_plain_values(value.items())
                                                                             : qor::json::write_json(value);
            break;
        case qor::json::Kind::object:
            input.value = qor::json::write_json(value);
            break;
    }
    return input;
}

}  // namespace torvik::compute
