/*
 * Turns a runtime value and a Python-style format spec into text, dispatching on the value's kind
 * in format_value_text. Integers try the integer formatter first and fall back to the float
 * formatter only when the spec is not an integer presentation. Big integers take a shortcut for
 * plain and comma-grouped decimal. Complex numbers format each part with the float formatter, and
 * Fractions write '.Nf' exactly from the rational before falling back to their float. For most
 * kinds an empty spec short-circuits to plain text, while Str and unknown kinds reject any
 * non-empty spec as unsupported.
 */
#include <gmpxx.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/builtins.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pyfmt/format.h"

namespace qor::py {

namespace {

// Built and returned, not thrown, for a non-empty spec on a kind with no formatter for it; the
// message quotes the spec as written.
Failure unsupported_spec(std::string_view spec) {
    return unsupported_error("format spec " + std::string(spec) + " for this value");
}

// Only a NotAnInteger status reaches as_double, so the double conversion runs lazily and cannot
// fail for specs the integer formatter handles. A Failure status becomes a Value error that
// carries the formatter's own text.
PyResult<std::string> integer_or_float(const IntegerOperand& operand, std::string_view spec,
                                       const auto& as_double) {
    IntegerFormat formatted = format_integer(operand, spec);
    switch (formatted.status) {
        case IntegerFormat::Status::Text: return std::move(formatted.text);
        case IntegerFormat::Status::Failure: return value_error(std::move(formatted.text));
        case IntegerFormat::Status::NotAnInteger: break;
    }
    return format_float(TRY(as_double()), spec);
}

// An int64 with an empty spec skips the formatters and writes decimal digits straight into a stack
// buffer.
PyResult<std::string> format_machine_int(std::int64_t value, std::string_view spec) {
    if (spec.empty()) {
        // 24 bytes hold the longest int64 text, "-9223372036854775808", which has 20 characters.
        char buffer[24];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    // The float fallback reads the int64 through static_cast, which can round values beyond 2^53.
    return integer_or_float(IntegerOperand::of(value), spec,
                            [&]() -> PyResult<double> { return static_cast<double>(value); });
}

PyResult<std::string> format_big_int(const num::BigInteger& value, std::string_view spec) {
    // The common decimal specs are answered from the big integer's text without building an
    // IntegerOperand.
    if (spec.empty() || spec == "d") return big_int_to_text(value);
    if (spec == "," || spec == ",d") return insert_thousands(TRY(big_int_to_text(value)));
    return integer_or_float(IntegerOperand::of(value), spec, [&]() -> PyResult<double> {
        // A BigInteger beyond the double range has no nearest double, so float presentations such
        // as 'e' then fail with Overflow.
        const std::optional<double> nearest = num::to_double(value);
        if (!nearest) return overflow_error();
        return *nearest;
    });
}

PyResult<std::string> format_complex(const PyValue& value, std::string_view spec) {
    if (spec.empty()) return value_str(value);
    // Each part is formatted, and padded, on its own. The imaginary part is joined with a
    // "+" unless its text already starts with a sign ('+' gives "+1+2j", not "+1++2j").
    const ComplexParts parts = value.as_complex();
    // The real part is formatted first, so its failure is the one reported when both parts would
    // fail.
    std::string text = TRY(format_float(parts.real, spec));
    const std::string imag = TRY(format_float(parts.imag, spec));
    if (imag.empty() || (imag[0] != '-' && imag[0] != '+')) text += '+';
    text += imag;
    text += 'j';
    return text;
}

// `fraction` rounded exactly to `decimals` places, ties to even; "-" also for a negative
// fraction that rounds to zero.
std::string fraction_fixed(const num::Rational& fraction, std::uint64_t decimals) {
    // scale is 10^decimals; the fraction times scale is rounded to an integer whose digits are
    // split decimals places from the right. Example: 2/3 with 2 decimals gives 200/3, rounded to
    // 67, padded to "067" and printed as 0.67.
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, decimals);
    const num::BigInteger rounded = round_fraction(num::Rational(mpq_class(fraction.mpq() * scale)));
    std::string digits = mpz_class(abs(rounded.mpz())).get_str();
    // Left-pads with zeros so at least one digit stands before the point: 5 with 3 decimals
    // becomes "0005", read as 0.005.
    if (digits.size() < decimals + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string out;
    // A zero result takes its sign from the original fraction, so -1/1000 with 2 decimals prints
    // -0.00.
    if (rounded.sign() < 0 || (rounded.sign() == 0 && fraction.sign() < 0)) out += '-';
    const std::size_t whole = digits.size() - decimals;
    out.append(digits, 0, whole);
    if (decimals > 0) {
        out += '.';
        out.append(digits, whole, std::string::npos);
    }
    return out;
}

PyResult<std::string> format_fraction(const PyValue& value, std::string_view spec) {
    if (spec.empty()) return value_str(value);
    // '.{digits}f' is written from the exact fraction; neither width nor grouping applies.
    if (spec.size() >= 3 && spec.front() == '.' && spec.back() == 'f' && spec[1] >= '0' && spec[1] <= '9') {
        // Everything between the '.' and the 'f'; ".3f" gives "3".
        const std::string_view digits = spec.substr(1, spec.size() - 2);
        std::uint64_t decimals = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), decimals);
        // The exact path is taken only when every character is a digit. from_chars still consumes
        // all digits on overflow, so a huge count reaches the precision check instead of falling
        // through.
        if (end == digits.data() + digits.size()) {
            if (error != std::errc() || decimals > max_format_precision)
                return value_error(std::string(precision_too_big_message));
            return fraction_fixed(value.as_fraction(), decimals);
        }
        // Something other than digits before the "f": the float formatter reads it.
    }
    // Other specs, and '.Nf' forms with non-digits, go through the fraction's float value.
    return format_float(TRY(value_to_float(value)), spec);
}

}  // namespace

// Borrows the text of a Str value, valid only while value lives; any other kind yields an empty
// view, the same as an empty string.
std::string_view str_value_text(const PyValue& value) noexcept {
    return value.is(Kind::Str) ? std::string_view(value.as_str()) : std::string_view();
}

PyResult<std::string> format_value_text(const PyValue& value, std::string_view spec) {
    switch (value.kind()) {
        case Kind::Bool:
            if (spec.empty()) return std::string(value.as_bool() ? "True" : "False");
            // A Bool with a spec is formatted through its integer-like value.
            return format_machine_int(value.integer_like_value(), spec);
        case Kind::Int: return format_machine_int(value.as_int(), spec);
        case Kind::BigInt: return format_big_int(value.as_big_int(), spec);
        // Floats pass even an empty spec to format_float.
        case Kind::Float: return format_float(value.as_float(), spec);
        case Kind::Complex: return format_complex(value, spec);
        case Kind::Fraction: return format_fraction(value, spec);
        case Kind::Str:
            if (spec.empty()) return value.as_str();
            return unsupported_spec(spec);
        default:
            if (spec.empty()) return value_str(value);
            return unsupported_spec(spec);
    }
}

PyResult<PyValue> format_value(const PyValue& value, std::string_view spec) {
    // Wraps the text into a Str value; any formatting error propagates unchanged through TRY.
    return make_str(TRY(format_value_text(value, spec)));
}

}  // namespace qor::py
