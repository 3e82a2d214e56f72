/*
 * Checks and reads the decimal float grammar and the float texts built on it. is_decimal_literal
 * walks the text once with skip_digits. read_decimal_literal validates with it, converts with
 * std::from_chars, and turns to strtod_l in the "C" locale only when from_chars reports the value
 * out of range. read_float_literal strips one sign and handles the infinity and NaN words itself
 * before handing the rest to read_decimal_literal.
 */
#include "num/decimal_literal.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace qor::num {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns the first index at or after `at` that is not a digit, or the size; an `at` already past
// the end comes back unchanged.
std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// The C library's reader decides overflow and underflow correctly and independently of the
// process locale when given the "C" locale explicitly.
double read_out_of_range(std::string_view text) {
    // Created once, on the first out-of-range literal, and kept for the life of the process.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l needs a NUL-terminated string, which a string_view does not promise.
    const std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, c_locale);
}

// Only `text` is folded to lower case, so `lower` must already be lower case: "InF" matches "inf".
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

bool is_decimal_literal(std::string_view text) {
    // Only "-" may lead, so "+1" fails here. Traced for "-1.5e+3": the whole digits end at 2, the
    // fraction adds one digit and ends at 4, the exponent ends at 7, which is the size, so the
    // text is a literal.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t whole_end = skip_digits(text, at);
    std::size_t digits = whole_end - at;
    at = whole_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = skip_digits(text, at + 1);
        digits += fraction_end - at - 1;
        at = fraction_end;
    }
    // Digits on both sides of the point count together, so "." and "-" alone fail while "5." and
    // ".5" pass.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent_end = skip_digits(text, at);
        // An "e" needs at least one digit after its optional sign: "1e" and "1e+" fail.
        if (exponent_end == at) return false;
        at = exponent_end;
    }
    return at == text.size();
}

std::optional<double> read_float_literal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double magnitude = 0.0;
    if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (equals_ignoring_ascii_case(text, "nan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else {
        // The sign was the one allowed: the literal itself must start with a digit or point.
        if (text.empty() || text.front() == '-') return std::nullopt;
        const auto literal = read_decimal_literal(text);
        if (!literal) return std::nullopt;
        magnitude = *literal;
    }
    // The sign is applied by negation after reading, so "-0" gives negative zero.
    return negative ? -magnitude : magnitude;
}

std::optional<double> read_decimal_literal(std::string_view text) {
    // Validated first because std::from_chars also accepts texts outside this grammar, such as
    // "inf" and "nan".
    if (!is_decimal_literal(text)) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On result_out_of_range std::from_chars leaves `value` untouched, so the result is taken from
    // strtod_l instead.
    if (error == std::errc::result_out_of_range) return read_out_of_range(text);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace qor::num
