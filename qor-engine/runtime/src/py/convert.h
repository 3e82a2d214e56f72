#pragma once

#include <optional>

#include "num/rational.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The value as a double: bool, int, big int (Overflow beyond the double range), float,
// Fraction (an infinity beyond the range); `Type` "a number is required" for the rest.
PyResult<double> value_to_float(const PyValue& value);

// A complex's parts, or (double, 0.0) for the numbers that have a double; empty otherwise.
std::optional<ComplexParts> value_as_complex(const PyValue& value);

// The exact fraction of bool, int, big int and Fraction values; empty for the rest,
// floats included (callers that take floats convert them exactly themselves).
std::optional<num::Rational> value_to_rational(const PyValue& value);

}  // namespace qor::py
