/*
 * Reads an input as a number plus unit text. A numeric input takes the default unit. A text input
 * first loses its leading white space. number_length then measures the longest prefix that forms a
 * decimal number, and read_decimal_literal parses that prefix. The rest, trimmed, becomes the
 * unit, or the default unit when it is empty.
 */
#include "engine/quantity.h"

#include "num/decimal_literal.h"
#include "text/utf8.h"

namespace qor::engine {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// The length of the number at the start of `text` (sign, mantissa, optional exponent), or 0.
std::size_t number_length(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // A number needs a digit before or after the point: "5", "5." and ".5" qualify, while ".", "-"
    // and "-." give length 0.
    const std::size_t whole_end = skip_digits(text, at);
    if (whole_end > at) {
        at = whole_end;
        if (at < text.size() && text[at] == '.') at = skip_digits(text, at + 1);
    } else {
        if (at >= text.size() || text[at] != '.') return 0;
        const std::size_t fraction_end = skip_digits(text, at + 1);
        if (fraction_end == at + 1) return 0;
        at = fraction_end;
    }
    // An exponent belongs to the number only when a digit follows the "e" and its sign.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // For example, "2em" keeps length 1 and leaves "em" as the unit, while "2e3m" gives length
        // 3 with unit "m".
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = skip_digits(text, exponent);
        if (exponent_end > exponent) at = exponent_end;
    }
    return at;
}

}  // namespace

std::optional<Quantity> quantity_from_input(const coerce::InputValue& value, std::string_view default_unit) {
    switch (value.kind()) {
        case coerce::InputValue::Kind::integer:
            // An integer beyond 2^53 is rounded to the nearest double.
            return Quantity{static_cast<double>(value.as_integer()), std::string(default_unit)};
        case coerce::InputValue::Kind::floating: return Quantity{value.as_float(), std::string(default_unit)};
        case coerce::InputValue::Kind::json: return std::nullopt;
        case coerce::InputValue::Kind::text: break;
    }
    std::string_view text = value.as_text();
    // Leading white space only: the rest is trimmed once the number is known.
    while (!text.empty()) {
        std::size_t next = 0;
        if (!text::is_white_space(text::next_code_point(text, next))) break;
        text.remove_prefix(next);
    }
    const std::size_t length = number_length(text);
    if (length == 0) return std::nullopt;
    std::string_view number = text.substr(0, length);
    // A leading plus is dropped, so "+3 km" is parsed from "3"; a minus stays for the parser.
    if (number.front() == '+') number.remove_prefix(1);
    const auto parsed = num::read_decimal_literal(number);
    if (!parsed) return std::nullopt;
    // For example, "12.5 km " has a number of length 4, value 12.5 and unit "km". "3" alone gets
    // the default unit.
    const std::string_view unit = text::trim_white_space(text.substr(length));
    return Quantity{*parsed, std::string(unit.empty() ? default_unit : unit)};
}

}  // namespace qor::engine
