/*
 * Computes Python's floored remainder for mixed numeric operands. op_mod tries each case in turn:
 * two floats, two machine integers, a big int pair, an exact Fraction pair, a Fraction with a
 * float (retried as two floats), and finally any double-convertible pair. Both float cases go
 * through float_divmod, which keeps the remainder's sign equal to the divisor's and also gives the
 * floored quotient.
 */
#include "py/remainder.h"

#include <cmath>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/operands.h"

namespace qor::py {

namespace {

PyResult<PyValue> double_remainder(double x, double y) { return PyValue::floating(TRY(float_divmod(x, y)).remainder); }

PyResult<PyValue> machine_remainder(std::int64_t x, std::int64_t y) {
    if (y == 0) return zero_division_error();
    // Also keeps the smallest integer modulo -1 away from the machine's overflow trap.
    if (y == -1) return PyValue::integer(0);
    // C++ truncates toward zero. For -7 % 3, x % y gives -1; the signs differ, so 3 is added,
    // giving 2.
    std::int64_t remainder = x % y;
    if (remainder != 0 && (remainder < 0) != (y < 0)) remainder += y;
    return PyValue::integer(remainder);
}

}  // namespace

PyResult<FloatDivmod> float_divmod(double x, double y) {
    if (y == 0.0) return zero_division_error();
    // For -7.5 and 2: fmod gives -1.5 and the quotient (-7.5 + 1.5) / 2 is -3. The signs differ,
    // so the remainder becomes 0.5 and the quotient -4.
    double remainder = std::fmod(x, y);
    double quotient = (x - remainder) / y;
    if (remainder != 0.0) {
        if ((remainder < 0.0) != (y < 0.0)) {
            remainder += y;
            quotient -= 1.0;
        }
    } else {
        // A zero remainder takes the divisor's sign, so 4.0 % -2.0 gives -0.0.
        remainder = std::copysign(0.0, y);
    }
    if (quotient != 0.0) {
        // (x - remainder) / y is a whole number up to rounding: snap it to the nearest.
        const double whole = std::floor(quotient);
        quotient = quotient - whole > 0.5 ? whole + 1.0 : whole;
    } else {
        // A zero quotient carries the sign of the true quotient x / y, so -0.0 and 5.0 give -0.0.
        quotient = std::copysign(0.0, x / y);
    }
    return FloatDivmod{quotient, remainder};
}

PyResult<PyValue> op_mod(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return double_remainder(a.as_float(), b.as_float());
    if (a.is_integer_like() && b.is_integer_like()) return machine_remainder(a.integer_like_value(), b.integer_like_value());
    if (auto ints = big_int_operands(a, b)) {
        if (ints->second.sign() == 0) return zero_division_error();
        return int_from_big(floor_mod(ints->first, ints->second));
    }
    if (auto q = rational_operands(a, b)) {
        const auto& [dividend, divisor] = *q;
        if (divisor.sign() == 0) return zero_division_error();
        // For 7/2 and 1/3: (7/2) / (1/3) = 21/2, whose floor is 10, so the remainder is 7/2 - 10/3
        // = 1/6.
        return make_fraction_value(dividend - divisor * num::Rational((dividend / divisor).floor()));
    }
    // Two floats re-enter op_mod and take the first case.
    if (auto d = float_operands(a, b)) return op_mod(PyValue::floating(d->first), PyValue::floating(d->second));
    if (is_double_convertible(a) && is_double_convertible(b)) {
        const double x = TRY(value_to_float(a));
        const double y = TRY(value_to_float(b));
        return double_remainder(x, y);
    }
    return type_error("unsupported operand for %");
}

}  // namespace qor::py
