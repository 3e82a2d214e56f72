/*
 * Parses a float from text by trimming white space, removing underscores that sit between digits,
 * and handing the rest to read_float_literal.
 */
#include "num/number_from_text.h"

#include <string>

#include "num/decimal_literal.h"
#include "text/utf8.h"

namespace qor::num {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text without its underscores, each of which must stand between two digits.
std::optional<std::string> without_digit_separators(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            digits += text[i];
            continue;
        }
        // An underscore at either end or beside a non-digit fails: "1_000" passes, while "_1",
        // "1__0" and "1_.5" do not.
        if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) return std::nullopt;
    }
    return digits;
}

}  // namespace

std::optional<double> number_from_text(std::string_view text) {
    const auto digits = without_digit_separators(text::trim_white_space(text));
    if (!digits) return std::nullopt;
    return read_float_literal(*digits);
}

}  // namespace qor::num
