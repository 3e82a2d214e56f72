/*
 * The int(), float(), abs(), round() and len() builtins, with the helpers that turn doubles and
 * fractions into integers. Decimal text for int() is checked, stripped of underscores and held to
 * a digit limit before it is parsed as a big integer. Exact kinds truncate or round through
 * big-integer arithmetic. Floats and the other numbers pass through a double and
 * checked_float_to_int. The magnitude of a complex comes from complex_magnitude.
 */
#include <cmath>
#include <string>

#include "num/number_from_text.h"
#include "py/builtins.h"
#include "py/complex_math.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "py/text_forms.h"
#include "pympf/mpf_float.h"
#include "pympf/mpf_ops.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

// Counted after the underscores are removed, so "1_000" counts as 4 digits.
constexpr std::size_t max_int_text_digits = 4300;

bool is_valid_digit_part(std::string_view digits) {
    // Rejects empty text, a leading or trailing underscore and doubled underscores: "1_000"
    // passes, "_1" and "1__0" fail.
    if (digits.empty() || digits.front() == '_' || digits.back() == '_') return false;
    if (digits.find("__") != std::string_view::npos) return false;
    return digits.find_first_not_of("0123456789_") == std::string_view::npos;
}

PyResult<PyValue> int_from_text(const std::string& original) {
    // The sign is read after the white space is trimmed, but the error message quotes the
    // untrimmed text.
    std::string_view text = text::trim_white_space(original);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A bare sign leaves empty text, so "-" fails here.
    if (!is_valid_digit_part(text)) return value_error("invalid literal for int() with base 10: " + str_repr(original));
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != '_') digits += c;
    }
    if (digits.size() > max_int_text_digits) {
        return value_error("Exceeds the limit (4300 digits) for integer string conversion: value has " +
                           std::to_string(digits.size()) +
                           " digits; use sys.set_int_max_str_digits() to increase the limit");
    }
    // The check above leaves only decimal digits here, and at least one.
    num::BigInteger number = *num::BigInteger::from_decimal(digits);
    return int_from_big(negative ? -number : number);
}

num::BigInteger truncated_quotient(const num::Rational& fraction) {
    mpz_class quotient;
    // mpz_tdiv_q truncates toward zero, so -7/2 gives -3, as int() does.
    mpz_tdiv_q(quotient.get_mpz_t(), fraction.numerator().get_mpz_t(), fraction.denominator().get_mpz_t());
    return num::BigInteger(std::move(quotient));
}

PyResult<PyValue> complex_abs(ComplexParts parts) {
    const double x = std::fabs(parts.real);
    const double y = std::fabs(parts.imag);
    const double magnitude = complex_magnitude(x, y, std::fmax(x, y), std::isnan(x) || std::isnan(y));
    // An infinite magnitude from finite parts is an overflow; an infinite part returns the
    // infinity unchanged.
    if (std::isinf(magnitude) && std::isfinite(x) && std::isfinite(y)) return overflow_error();
    return PyValue::floating(magnitude);
}

}  // namespace

PyResult<PyValue> float_to_int(double integral) {
    // checked_float_to_int refuses NaN and the infinities before they reach this line.
    if (!std::isfinite(integral)) return unsupported_error("an integer beyond 64 bits");
    // 9.2e18 is below 2^63 (about 9.223e18), so the cast stays in range.
    if (std::fabs(integral) < 9.2e18) return PyValue::integer(static_cast<std::int64_t>(integral));
    mpz_class exact;
    mpz_set_d(exact.get_mpz_t(), integral);  // exact for an integral double
    return int_from_big(num::BigInteger(std::move(exact)));
}

PyResult<PyValue> checked_float_to_int(double integral) {
    if (std::isnan(integral)) return value_error("cannot convert float NaN to integer");
    if (std::isinf(integral)) return overflow_error();
    return float_to_int(integral);
}

num::BigInteger round_fraction(const num::Rational& fraction) {
    // Ties go to the even neighbour. 5/2 gives floor 2 and remainder 1/2; 2 is even, so the result
    // is 2. 7/2 gives 4. -5/2 gives floor -3 and remainder 1/2; -3 is odd, so the result is -2.
    const num::BigInteger floor = fraction.floor();
    const num::Rational remainder = fraction - num::Rational(floor);
    const num::Rational half(num::BigInteger(1), num::BigInteger(2));
    const auto order = remainder <=> half;
    const bool floor_is_odd = mpz_odd_p(floor.mpz().get_mpz_t()) != 0;
    if (order > 0 || (order == 0 && floor_is_odd)) return floor + num::BigInteger(1);
    return floor;
}

PyResult<PyValue> builtin_int(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        case Kind::Int: return PyValue::integer(value.integer_like_value());
        case Kind::BigInt: return value;
        // Truncated first, so int(nan) is a ValueError and int(inf) an OverflowError.
        case Kind::Float: return checked_float_to_int(std::trunc(value.as_float()));
        case Kind::Fraction: return int_from_big(truncated_quotient(value.as_fraction()));
        case Kind::Str: return int_from_text(value.as_str());
        case Kind::Expr:
            // A number truncates exactly, as a Fraction does; anything else through its double.
            if (value.as_expr().is_number()) return int_from_big(truncated_quotient(value.as_expr().number()));
            return checked_float_to_int(std::trunc(TRY(value_to_float(value))));
        // Goes through a double, so precision beyond a double is lost before truncation.
        case Kind::Mpf: return checked_float_to_int(std::trunc(TRY(value_to_float(value))));
        default: return type_error("unsupported operand for int");
    }
}

PyResult<PyValue> builtin_float(const PyValue& value) {
    if (value.is(Kind::Str)) {
        // Only text goes through the number parser; every other kind goes through value_to_float.
        if (auto number = num::number_from_text(value.as_str())) return PyValue::floating(*number);
        return value_error("could not convert string to float: " + str_repr(value.as_str()));
    }
    return PyValue::floating(TRY(value_to_float(value)));
}

PyResult<PyValue> builtin_abs(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Bool:
        case Kind::Int: {
            const std::int64_t n = value.integer_like_value();
            // Negating INT64_MIN would overflow, so the result becomes a big int.
            if (n == std::numeric_limits<std::int64_t>::min()) return int_from_big(-num::BigInteger(n));
            return PyValue::integer(n < 0 ? -n : n);
        }
        case Kind::BigInt: return value.as_big_int().sign() < 0 ? int_from_big(-value.as_big_int()) : value;
        case Kind::Float: return PyValue::floating(std::fabs(value.as_float()));
        case Kind::Complex: return complex_abs(value.as_complex());
        case Kind::Fraction:
            return value.as_fraction().sign() < 0 ? make_fraction_value(-value.as_fraction()) : value;
        case Kind::Mpf: return mpf_abs(value.as_mpf().value);
        default: return type_error("unsupported operand for abs");
    }
}

PyResult<PyValue> builtin_round(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Int:
        case Kind::BigInt: return value;
        case Kind::Fraction: return int_from_big(round_fraction(value.as_fraction()));
        // Bool and the floating kinds land here. nearbyint in the default rounding mode rounds
        // ties to even, so 2.5 gives 2. A complex fails inside value_to_float.
        default: return checked_float_to_int(std::nearbyint(TRY(value_to_float(value))));
    }
}

PyResult<PyValue> builtin_len(const PyValue& value) {
    std::size_t length = 0;
    switch (value.kind()) {
        // Counts code points, not bytes.
        case Kind::Str: length = text::code_point_count(value.as_str()); break;
        case Kind::List:
        // Sets are stored in the same list payload as lists.
        case Kind::Set: {
            ReadBorrow borrow(value.as_list().borrow);
            length = value.as_list().items.size();
            break;
        }
        case Kind::Tuple: length = value.as_tuple().items.size(); break;
        case Kind::Dict: {
            ReadBorrow borrow(value.as_dict().borrow);
            length = value.as_dict().pairs.size();
            break;
        }
        default: return type_error("object has no len()");
    }
    return PyValue::integer(static_cast<std::int64_t>(length));
}

}  // namespace qor::py
