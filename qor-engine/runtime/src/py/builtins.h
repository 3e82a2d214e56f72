#pragma once

#include <cstdint>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The builtin functions of the runtime, with their arguments already separated (there are
// no keyword arguments). Builtins over an iterable collect its items first.

PyResult<PyValue> builtin_int(const PyValue& value);
PyResult<PyValue> builtin_float(const PyValue& value);
PyResult<PyValue> builtin_abs(const PyValue& value);
PyResult<PyValue> builtin_round(const PyValue& value);
PyResult<PyValue> builtin_len(const PyValue& value);
// sum(iterable, start): integers stay exact, numbers become a compensated double sum.
PyResult<PyValue> builtin_sum(const PyValue& iterable, const PyValue& start = PyValue::integer(0));
// The same sum over items already at hand.
PyResult<PyValue> sum_values(std::span<const PyValue> items, const PyValue& start = PyValue::integer(0));
PyResult<PyValue> builtin_zip(const PyValue& a, const PyValue& b);
// min or max of the items of one argument or of two arguments; ties keep the earliest.
PyResult<PyValue> builtin_min_max(std::span<const PyValue> arguments, bool max);
PyResult<PyValue> builtin_sorted(const PyValue& iterable, bool reverse = false);
PyResult<PyValue> builtin_reversed(const PyValue& iterable);
PyResult<PyValue> builtin_enumerate(const PyValue& iterable, std::int64_t start = 0);

// An integral finite double as an integer value (an int, or a big int beyond 64 bits).
PyResult<PyValue> float_to_int(double integral);

// The same for any integral double as int() and round() see it: NaN and the infinities
// are refused with their own errors.
PyResult<PyValue> checked_float_to_int(double integral);

// The nearest integer to a fraction, ties to the even one.
num::BigInteger round_fraction(const num::Rational& fraction);

}  // namespace qor::py
