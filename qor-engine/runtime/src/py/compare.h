#pragma once

#include <compare>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The runtime's equality (==, membership, dict lookup, list search). Never fails: a
// conversion that fails inside it makes the values unequal. Mixed integer and float
// values compare through doubles, so 2**60 + 1 == 2.0**60 holds.
bool value_equal(const PyValue& a, const PyValue& b);

// The three-way ordering behind <, <=, min, max and sorting.
PyResult<std::weak_ordering> value_less_than(const PyValue& a, const PyValue& b);

// Exact ordering of two numbers at least one of which is a big int or a Fraction;
// unordered when a NaN takes part.
PyResult<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b);

// Ordering when an arbitrary-precision float takes part.
std::partial_ordering compare_mpf(const PyValue& a, const PyValue& b);

}  // namespace qor::py
