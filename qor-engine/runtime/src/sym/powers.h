#pragma once

#include <cstdint>
#include <optional>

#include "num/big_integer.h"
#include "num/rational.h"
#include "sym/sym_expr.h"

namespace qor::sym {

// Largest exact integer an exact power may form, in bits (the runtime's own limit); beyond it
// the power stays unevaluated.
inline constexpr std::size_t max_power_bits = std::size_t{1} << 22;

// a**e exactly, with the perfect q-th powers taken out of a fractional power's numerator and
// denominator; none when the power must stay unevaluated (a negative base under a fractional
// exponent, an exponent out of range, a result beyond max_power_bits).
std::optional<SymExpr> number_power(const num::Rational& base, const num::Rational& exponent);

// n = outside**q * inside, with the q-th powers that trial division below 100000 (and one
// integer root of the rest) find taken outside. n must be positive and q at least 2.
struct RootSplit {
    num::BigInteger outside;
    num::BigInteger inside;
};
RootSplit integer_root_split(const num::BigInteger& n, std::uint64_t q);

// sin(c*pi) exactly when c is a multiple of 1/6 or 1/4; none otherwise.
std::optional<SymExpr> sin_pi_value(const num::Rational& c);

// Whether the expression reads with a leading minus: a negative coefficient, or a sum whose
// first non-numeric term has one.
bool has_leading_minus(const SymExpr& x);
// -x when x has a leading minus and -x is the preferred form; none otherwise.
std::optional<SymExpr> negated_form(const SymExpr& x);
bool is_number_one(const SymExpr& x) noexcept;

}  // namespace qor::sym
