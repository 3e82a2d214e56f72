/*
 * Builds exact rationals for Fraction(x) from floats, decimal or "n/d" text, and integer-like
 * values, with make_fraction dispatching on kind. The text parser trims white space and takes one
 * sign. It then reads either a slash form or a mantissa with an optional exponent, and applies the
 * sign last. The anonymous helpers check ASCII digits and convert digit runs, and an empty run
 * reads as zero.
 */
#include "pyfrac/fraction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "num/big_integer.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

using num::BigInteger;
using num::Rational;

// True for an empty view, so callers that need at least one digit use is_nonempty_digits.
bool is_digits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_nonempty_digits(std::string_view text) { return !text.empty() && is_digits(text); }

// Removes one leading "+" or "-"; true for "-".
bool take_sign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

BigInteger digits_value(std::string_view digits) {
    // Empty reads as 0, and callers pass only text that already passed is_digits.
    if (digits.empty()) return BigInteger(0);
    return *BigInteger::from_decimal(digits);
}

}  // namespace

PyResult<num::Rational> fraction_from_float(double x) {
    // NaN and infinities have no integer ratio and are refused before from_double.
    if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return overflow_error();
    return Rational::from_double(x);
}

PyResult<num::Rational> fraction_from_decimal_text(std::string_view text) {
    // The message quotes the whole input, untrimmed.
    const auto invalid = [text] { return value_error("Invalid literal for Fraction: " + str_repr(text)); };
    std::string_view rest = text::trim_white_space(text);
    // Only one sign is taken: "--1" leaves "-1", which then fails the digit checks.
    const bool negative = take_sign(rest);
    const auto with_sign = [negative](Rational value) { return negative ? -value : value; };

    // The slash form allows no point, exponent or inner sign, so "1/-2" and "1.5/2" are invalid.
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        const std::string_view numerator = rest.substr(0, slash);
        const std::string_view denominator = rest.substr(slash + 1);
        if (!is_nonempty_digits(numerator) || !is_nonempty_digits(denominator)) return invalid();
        const BigInteger divisor = digits_value(denominator);
        // The zero check follows validation of both parts, so "0/0" is ZeroDivision while "x/0" is
        // invalid.
        if (divisor.sign() == 0) return zero_division_error();
        return with_sign(Rational(digits_value(numerator), divisor));
    }

    // The first e or E splits the mantissa from the exponent; a second one lands in the exponent
    // and fails its digit check.
    const std::size_t e_at = rest.find_first_of("eE");
    const std::string_view mantissa = rest.substr(0, e_at);
    std::int64_t written_exponent = 0;
    if (e_at != std::string_view::npos) {
        std::string_view exponent = rest.substr(e_at + 1);
        const bool exponent_negative = take_sign(exponent);
        if (!is_nonempty_digits(exponent)) return invalid();
        std::int64_t magnitude = 0;
        // Only the unsigned magnitude is parsed, so negating it afterwards stays within the int64
        // range.
        const auto [end, error] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), magnitude);
        if (error != std::errc{}) return invalid();  // beyond 9223372036854775807
        written_exponent = exponent_negative ? -magnitude : magnitude;
    }

    // A second point stays inside fraction_part and fails is_digits.
    const std::size_t point = mantissa.find('.');
    const std::string_view integer_part = mantissa.substr(0, point);
    const std::string_view fraction_part = point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
    if (integer_part.empty() && fraction_part.empty()) return invalid();  // "", "." and "e5"
    if (!is_digits(integer_part) || !is_digits(fraction_part)) return invalid();

    // The fraction digits count against the written exponent: "1.5e2" is 15 * 10**1.
    // A difference that leaves the 64-bit range is far beyond the bound anyway.
    std::int64_t net_exponent = 0;
    if (__builtin_sub_overflow(written_exponent, static_cast<std::int64_t>(fraction_part.size()), &net_exponent) ||
        net_exponent < -max_decimal_exponent || net_exponent > max_decimal_exponent) {
        return unsupported_error(std::string(decimal_exponent_beyond_message));
    }

    // Example: "-12.345e1" gives digits 12345 and net exponent 1 - 3 = -2, so the result is
    // -(12345/100).
    const BigInteger digits = digits_value(std::string(integer_part) + std::string(fraction_part));
    // net_exponent is bounded by max_decimal_exponent here, so std::abs cannot overflow and the
    // power is at most 10^100000.
    const BigInteger scale = BigInteger(10).pow(static_cast<std::uint64_t>(std::abs(net_exponent)));
    if (net_exponent >= 0) return with_sign(Rational(digits * scale));
    return with_sign(Rational(digits, scale));
}

PyResult<PyValue> make_fraction(const PyValue& x) {
    switch (x.kind()) {
        case Kind::Float: return make_fraction_value(TRY(fraction_from_float(x.as_float())));
        case Kind::Str: return make_fraction_value(TRY(fraction_from_decimal_text(x.as_str())));
        case Kind::Bool:
        case Kind::Int:
        case Kind::BigInt:
        // These kinds already hold an exact rational value, so the conversion result is used
        // directly.
        case Kind::Fraction: return make_fraction_value(*value_to_rational(x));
        default: return type_error("argument should be a string or a Rational instance");
    }
}

}  // namespace qor::py
