/*
 * Reads a number from text. Surrounding white space is trimmed and one sign is taken off; inf,
 * infinity and nan are matched in any ASCII case. Other text loses its digit-separating
 * underscores and goes to the decimal literal reader, and the sign is then applied to that value.
 * Any failing stage gives an empty result.
 */
#include "num/number_from_text.h"

#include <cmath>
#include <limits>
#include <string>

#include "num/decimal_literal.h"
#include "py/utf8.h"

namespace qor::num {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Folds only ASCII capitals in text, so lower must already be lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// The text without its underscores, each of which must stand between two digits.
std::optional<std::string> without_digit_separators(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            digits += text[i];
            continue;
        }
        // An underscore at either end, or next to anything but a digit, refuses the whole text.
        // "1_000" gives "1000", while "1__0" fails because the second underscore follows an
        // underscore.
        if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) return std::nullopt;
    }
    return digits;
}

}  // namespace

std::optional<double> number_from_text(std::string_view text) {
    std::string_view rest = py::trim_white_space(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (equals_ignoring_ascii_case(rest, "inf") || equals_ignoring_ascii_case(rest, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // The sign read above is not applied to NaN.
    if (equals_ignoring_ascii_case(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // A second sign would be read by the literal reader as the number's own.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+') return std::nullopt;
    const auto digits = without_digit_separators(rest);
    if (!digits) return std::nullopt;
    const auto magnitude = read_decimal_literal(*digits);
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

}  // namespace qor::num
