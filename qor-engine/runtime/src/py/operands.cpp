/*
 * Converts two operands of mixed numeric kinds into one shared representation, one function per
 * kind of pairing. Each function first checks that the kind it handles is present on at least one
 * side (or, for floats, the exact Fraction–float pair). It then converts both sides and gives
 * nothing if either conversion fails. This lets the arithmetic operators try the functions one
 * after another and take the first answer.
 */
#include "py/operands.h"

#include "py/convert.h"
#include "py/objects.h"

namespace qor::py {

std::optional<num::BigInteger> integer_of(const PyValue& value) {
    // A bool or int converts through its machine value; any other kind apart from a big int has no
    // exact integer here.
    if (value.is_integer_like()) return num::BigInteger(value.integer_like_value());
    if (value.is(Kind::BigInt)) return value.as_big_int();
    return std::nullopt;
}

std::optional<std::pair<num::BigInteger, num::BigInteger>> big_int_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::BigInt) && !b.is(Kind::BigInt)) return std::nullopt;
    auto x = integer_of(a);
    auto y = integer_of(b);
    // A big int beside a float, a Fraction or a non-number has no exact integer on the other side,
    // so the pair is declined.
    if (!x || !y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<num::Rational, num::Rational>> rational_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
    auto x = value_to_rational(a);
    auto y = value_to_rational(b);
    // Whether the non-Fraction side is accepted rests entirely on value_to_rational.
    if (!x || !y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<double, double>> float_operands(const PyValue& a, const PyValue& b) {
    const bool fraction_with_float =
        (a.is(Kind::Fraction) && b.is(Kind::Float)) || (a.is(Kind::Float) && b.is(Kind::Fraction));
    // Only this mixed pair is taken; two floats or two Fractions are left to other rules.
    if (!fraction_with_float) return std::nullopt;
    auto x = value_to_float(a);
    auto y = value_to_float(b);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::Complex) && !b.is(Kind::Complex)) return std::nullopt;
    auto x = value_as_complex(a);
    auto y = value_as_complex(b);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

}  // namespace qor::py
