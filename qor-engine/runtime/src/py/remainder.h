#pragma once

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// a % b for numbers: floored, so a non-zero remainder has the divisor's sign. Integers
// and Fractions stay exact; floats follow float_divmod. Not counted against the work
// limit, and no hook is consulted: an mpf meets the other operand as a float.
PyResult<PyValue> op_mod(const PyValue& a, const PyValue& b);

struct FloatDivmod {
    double quotient;
    double remainder;
};

// Python's divmod() of two doubles: the floored quotient (a whole number) and the
// remainder with the divisor's sign; a zero divisor of either sign fails with ZeroDivision.
PyResult<FloatDivmod> float_divmod(double x, double y);

}  // namespace qor::py
