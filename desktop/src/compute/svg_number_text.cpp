#include "compute/svg_number_text.h"

#include <algorithm>
#include <charconv>

#include "num/decimal_literal.h"

namespace torvik::compute {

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
    if (text.find_first_of("eE") != std::string_view::npos) return false;
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    return std::min(text.find_first_not_of("0123456789"), text.size()) <= digits;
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
