#pragma once

#include <optional>
#include <utility>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/value.h"

namespace qor::py {

// How two operands of different numeric kinds meet. Each applies only to the pairings
// named and otherwise gives nothing, so the operators try them in a fixed order.

// A big int with a bool, int or big int: both as exact integers.
std::optional<std::pair<num::BigInteger, num::BigInteger>> big_int_operands(const PyValue& a, const PyValue& b);

// A Fraction with a bool, int, big int or Fraction: both as exact fractions.
std::optional<std::pair<num::Rational, num::Rational>> rational_operands(const PyValue& a, const PyValue& b);

// A Fraction with a float, in either order: both as doubles.
std::optional<std::pair<double, double>> float_operands(const PyValue& a, const PyValue& b);

// A complex with a number that has a complex form, in either order: both as complex parts.
std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const PyValue& a, const PyValue& b);

// bool, int, big int, float or mpf: the kinds that meet through their doubles when no
// exact rule applies.
inline bool is_double_convertible(const PyValue& value) { return value.is_real_number() || value.is(Kind::Mpf); }

// The exact integer of a bool, int or big int.
std::optional<num::BigInteger> integer_of(const PyValue& value);

}  // namespace qor::py
