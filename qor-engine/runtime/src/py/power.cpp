#include "py/power.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "py/binary_hooks.h"
#include "py/complex_math.h"
#include "py/convert.h"
#include "py/limits.h"
#include "py/objects.h"
#include "py/operands.h"

namespace qor::py {

namespace {

using num::BigInteger;
using num::Rational;

Failure integer_too_large() { return unsupported_error(std::string(integer_beyond_64_bits_message)); }

Failure unsupported_operand() { return type_error("unsupported operand for **"); }

// Whether an exact power may be computed: (bits - 1) * exponent <= max_integer_bits, with
// `bits` the bit length of the base's magnitude, decided without forming the product. The
// result then has at most bits * exponent bits, twice the limit at worst (for base 3).
bool power_within_limit(std::size_t bits, std::uint64_t exponent) {
    if (bits <= 1 || exponent == 0) return true;
    return bits - 1 <= max_integer_bits / exponent;
}

std::size_t magnitude_bits(const mpz_class& value) {
    return mpz_sgn(value.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(value.get_mpz_t(), 2);
}

PyValue complex_value(ComplexParts z) { return PyValue::complex(z.real, z.imag); }

// Either operand complex and both with a complex form.
PyResult<PyValue> double_power(const PyValue& a, const PyValue& b) {
    const double x = TRY(value_to_float(a));
    const double y = TRY(value_to_float(b));
    return float_pow(x, y);
}

// x ** e by repeated squaring in machine arithmetic; empty when a step overflows.
std::optional<std::int64_t> machine_power(std::int64_t x, std::uint64_t e) {
    std::int64_t result = 1;
    std::int64_t square = x;
    while (true) {
        if ((e & 1) != 0 && __builtin_mul_overflow(result, square, &result)) return std::nullopt;
        e >>= 1;
        if (e == 0) return result;
        if (__builtin_mul_overflow(square, square, &square)) return std::nullopt;
    }
}

// Both operands bool or int.
PyResult<PyValue> machine_integer_power(std::int64_t x, std::int64_t e) {
    if (e < 0) {
        if (x == 0) return zero_division_error();
        return float_pow(static_cast<double>(x), static_cast<double>(e));
    }
    if (x == -1) return PyValue::integer(e % 2 == 0 ? 1 : -1);
    if (x == 0) return PyValue::integer(e == 0 ? 1 : 0);
    if (x == 1) return PyValue::integer(1);
    // |x| >= 2: any exponent this large is far beyond the size limit.
    if (e >= (std::int64_t{1} << 32)) return integer_too_large();
    if (auto power = machine_power(x, static_cast<std::uint64_t>(e))) return PyValue::integer(*power);
    return big_int_pow(BigInteger(x), static_cast<std::uint64_t>(e));
}

// A big int among integer operands. In normal form a big int is never 0, 1 or -1, so a
// base of 0, 1 or -1 here has a big int exponent.
PyResult<PyValue> big_integer_power(const PyValue& a, const PyValue& b, const BigInteger& x, const BigInteger& e) {
    if (e.sign() < 0) return double_power(a, b);
    if (x.sign() == 0) return PyValue::integer(0);
    if (x.bit_length() == 1) return PyValue::integer(x.sign() < 0 && mpz_odd_p(e.mpz().get_mpz_t()) ? -1 : 1);
    if (!e.fits_uint64()) return integer_too_large();
    return big_int_pow(x, e.to_uint64());
}

// Either operand a Fraction. A whole-number exponent keeps the power exact; any other
// exponent takes the double path.
PyResult<PyValue> fraction_operand_power(const PyValue& a, const PyValue& b) {
    const bool whole_exponent = b.is_integer_like() || (b.is(Kind::Fraction) && b.as_fraction().denominator() == 1);
    if (!whole_exponent) {
        if (is_double_convertible(a) || a.is(Kind::Fraction)) return double_power(a, b);
        return unsupported_operand();
    }
    std::int64_t e = 0;
    if (b.is_integer_like()) {
        e = b.integer_like_value();
    } else {
        const mpz_class& numerator = b.as_fraction().numerator();
        if (!numerator.fits_slong_p()) return integer_too_large();
        e = numerator.get_si();
    }
    if (a.is_integer_like() || a.is(Kind::BigInt)) {
        if (e >= 0) return op_pow(a, PyValue::integer(e));
        return make_fraction_value(TRY(fraction_pow(*value_to_rational(a), e)));
    }
    if (a.is(Kind::Fraction)) return make_fraction_value(TRY(fraction_pow(a.as_fraction(), e)));
    if (a.is(Kind::Float) || a.is(Kind::Mpf)) return double_power(a, b);
    return unsupported_operand();
}

// z ** n for n >= 0, multiplying in the order Python does so the rounding matches.
ComplexParts whole_complex_power(ComplexParts z, unsigned n) {
    ComplexParts result{1.0, 0.0};
    ComplexParts square = z;
    for (unsigned mask = 1; mask <= n; mask <<= 1) {
        if ((n & mask) != 0) result = complex_product(result, square);
        square = complex_product(square, square);
    }
    return result;
}

PyResult<ComplexParts> unchecked_complex_pow(ComplexParts z, ComplexParts w) {
    if (w.imag == 0.0 && w.real == std::floor(w.real) && std::fabs(w.real) <= 100.0) {
        const int n = static_cast<int>(w.real);
        const ComplexParts power = whole_complex_power(z, static_cast<unsigned>(n < 0 ? -n : n));
        if (n > 0) return power;
        return complex_quotient({1.0, 0.0}, power);
    }
    if (w.real == 0.0 && w.imag == 0.0) return ComplexParts{1.0, 0.0};
    if (z.real == 0.0 && z.imag == 0.0) {
        if (w.real < 0.0 || w.imag != 0.0) return zero_division_error();
        return ComplexParts{0.0, 0.0};
    }
    const double magnitude = std::hypot(z.real, z.imag);
    double length = std::pow(magnitude, w.real);
    const double angle = std::atan2(z.imag, z.real);
    double phase = angle * w.real;
    if (w.imag != 0.0) {
        length /= std::exp(angle * w.imag);
        phase += w.imag * std::log(magnitude);
    }
    return ComplexParts{length * std::cos(phase), length * std::sin(phase)};
}

bool is_finite(ComplexParts z) { return std::isfinite(z.real) && std::isfinite(z.imag); }

}  // namespace

PyResult<PyValue> float_pow(double x, double y) {
    if (y == 0.0) return PyValue::floating(1.0);
    if (std::isnan(x)) return PyValue::floating(x);
    if (std::isnan(y)) return PyValue::floating(x == 1.0 ? 1.0 : y);
    if (std::isfinite(y)) {
        if (x == 0.0 && y < 0.0) return zero_division_error();
        if (x < 0.0 && y != std::trunc(y)) return complex_value(TRY(complex_pow({x, 0.0}, {y, 0.0})));
    }
    const double result = std::pow(x, y);
    if (std::isinf(result) && std::isfinite(x) && std::isfinite(y)) return overflow_error();
    return PyValue::floating(result);
}

PyResult<ComplexParts> complex_pow(ComplexParts z, ComplexParts w) {
    const ComplexParts result = TRY(unchecked_complex_pow(z, w));
    if (is_finite(z) && is_finite(w) && !is_finite(result)) return overflow_error();
    return result;
}

PyResult<PyValue> big_int_pow(const num::BigInteger& base, std::uint64_t exponent) {
    // 0, 1 and -1 never grow, whatever the exponent.
    if (base.bit_length() <= 1) {
        if (base.sign() == 0) return PyValue::integer(exponent == 0 ? 1 : 0);
        return PyValue::integer(base.sign() < 0 && (exponent & 1) != 0 ? -1 : 1);
    }
    if (!power_within_limit(base.bit_length(), exponent)) return integer_too_large();
    return int_from_big(base.pow(exponent));
}

PyResult<num::Rational> fraction_pow(const num::Rational& base, std::int64_t exponent) {
    if (exponent < -max_fraction_exponent || exponent > max_fraction_exponent) {
        return unsupported_error(std::string(exact_power_beyond_message));
    }
    if (exponent < 0 && base.sign() == 0) return zero_division_error();
    const auto magnitude = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
    // The exponent bound alone lets a long numerator or denominator grow without limit.
    if (!power_within_limit(magnitude_bits(base.numerator()), magnitude) ||
        !power_within_limit(magnitude_bits(base.denominator()), magnitude)) {
        return integer_too_large();
    }
    if (exponent < 0) return base.reciprocal().pow(magnitude);
    return base.pow(magnitude);
}

PyResult<PyValue> op_pow(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return float_pow(a.as_float(), b.as_float());
    // A float to an int power, as discounting raises (1 + r) to each period: the int
    // converts to a double, as on the general path below.
    if (a.is(Kind::Float) && b.is(Kind::Int)) return float_pow(a.as_float(), static_cast<double>(b.as_int()));
    if (auto hooked = binary_hooks(a, b, "**")) return std::move(*hooked);
    if (auto z = complex_operands(a, b)) return complex_value(TRY(complex_pow(z->first, z->second)));
    if (a.is(Kind::Fraction) || b.is(Kind::Fraction)) return fraction_operand_power(a, b);
    if (a.is_integer_like() && b.is_integer_like()) {
        return machine_integer_power(a.integer_like_value(), b.integer_like_value());
    }
    if (auto ints = big_int_operands(a, b)) return big_integer_power(a, b, ints->first, ints->second);
    if (is_double_convertible(a) && is_double_convertible(b)) return double_power(a, b);
    return unsupported_operand();
}

}  // namespace qor::py
