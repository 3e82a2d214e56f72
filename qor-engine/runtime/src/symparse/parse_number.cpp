/*
 * Turns a number literal's text into an ExprNode. parse_number lowers ASCII letters, peels off a
 * trailing j, and hands the rest to read_real_literal, which strips grouping underscores and then
 * reads a decimal integer through BigInteger or a float through read_decimal_literal. Any other
 * shape, such as 0x1f, reads as empty.
 */
#include <algorithm>
#include <string>

#include "num/big_integer.h"
#include "num/decimal_literal.h"
#include "symparse/parse_expression_tree.h"

namespace qor::symparse {

namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool all_digits(std::string_view text) noexcept { return std::all_of(text.begin(), text.end(), is_digit); }

// Underscores group digits: each one between two (hexadecimal) digits, none at either end.
std::optional<std::string> without_underscores(std::string_view text) {
    // Ruling out both ends first also guarantees that text[k - 1] and text[k + 1] below exist for
    // every inner underscore; the caller has already rejected an empty text.
    if (text.front() == '_' || text.back() == '_') return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '_') {
            out += text[k];
            continue;
        }
        // Two underscores in a row fail here, since each one's neighbour is an underscore, so 1__0
        // is empty.
        if (!is_hex_digit(text[k - 1]) || !is_hex_digit(text[k + 1])) return std::nullopt;
    }
    return out;
}

bool is_float_form(std::string_view text) noexcept {
    const std::size_t e_at = text.find('e');
    const std::string_view mantissa = text.substr(0, e_at);
    if (e_at != std::string_view::npos) {
        std::string_view exponent = text.substr(e_at + 1);
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
        if (exponent.empty() || !all_digits(exponent)) return false;
    }
    // The mantissa needs at least one digit and at most one point: .5 and 5. pass, while . and
    // 1.2.3 do not. After its sign is dropped, 1.5e-3 splits into 1.5 and 3.
    if (mantissa.empty() || mantissa == "." || std::count(mantissa.begin(), mantissa.end(), '.') > 1) return false;
    return std::all_of(mantissa.begin(), mantissa.end(), [](char c) { return is_digit(c) || c == '.'; });
}

std::optional<ExprNode> read_real_literal(std::string_view lowered) {
    if (lowered.empty()) return std::nullopt;
    const std::optional<std::string> plain = without_underscores(lowered);
    if (!plain) return std::nullopt;
    if (all_digits(*plain)) {
        // A leading zero is allowed only in a run of zeros (00 is 0, 012 is malformed).
        if (plain->size() > 1 && plain->front() == '0' && plain->find_first_not_of('0') != std::string::npos)
            return std::nullopt;
        std::optional<num::BigInteger> value = num::BigInteger::from_decimal(*plain);
        if (!value) return std::nullopt;
        return ExprNode::make_int(std::move(*value));
    }
    if (!is_float_form(*plain)) return std::nullopt;
    const std::optional<double> value = num::read_decimal_literal(*plain);
    if (!value) return std::nullopt;
    return ExprNode::make_float(*value);
}

}  // namespace

std::optional<ExprNode> parse_number(std::string_view literal) {
    std::string lowered(literal);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // The real part must read on its own, so 1j passes while a bare j or 1.2.3j does not; the
    // imaginary value itself is not kept.
    if (!lowered.empty() && lowered.back() == 'j') {
        if (!read_real_literal(std::string_view(lowered).substr(0, lowered.size() - 1))) return std::nullopt;
        return ExprNode::make_opaque();
    }
    return read_real_literal(lowered);
}

}  // namespace qor::symparse
