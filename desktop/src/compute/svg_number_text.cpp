#include "compute/svg_number_text.h"

#include <charconv>

#include "num/decimal_literal.h"

namespace torvik::compute {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<double> read_svg_number(std::string_view text) {
    if (!is_svg_number(text)) return std::nullopt;
    if (text.starts_with('+')) text.remove_prefix(1);
    return qor::num::read_decimal_literal(text);
}

bool is_svg_number(std::string_view text) {
    // The literal takes a minus only; a plus before anything but a second sign is the same
    // number without it.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
    return qor::num::is_decimal_literal(text);
}

bool below_power_of_ten(std::string_view text, std::size_t digits) {
    std::size_t at = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    while (at < text.size() && text[at] == '0') ++at;
    const std::size_t whole_end = skip_digits(text, at);
    if (whole_end - at > digits) return false;
    for (std::size_t rest = whole_end; rest < text.size(); ++rest) {
        if (text[rest] == 'e' || text[rest] == 'E') return false;
    }
    return true;
}

void append_short_number(double value, std::string& out) {
    // The largest double has 309 integer digits; with the sign, the point and two decimals
    // the text always fits.
    char buffer[320];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    while (end != buffer && end[-1] == '0') --end;
    while (end != buffer && end[-1] == '.') --end;
    out.append(buffer, end);
}

}  // namespace torvik::compute
