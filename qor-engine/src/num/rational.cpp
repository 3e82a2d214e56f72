/*
 * Wraps a GMP rational: construction from two integers reduces it to canonical form, a finite
 * double converts exactly, and conversion back gives the nearest double or a signed infinity.
 */
#include "num/rational.h"

#include <limits>

namespace qor::num {

Rational::Rational(const BigInteger& numerator, const BigInteger& denominator)
    : value_(numerator.mpz(), denominator.mpz()) {
    value_.canonicalize();
}

Rational Rational::from_double(double finite) {
    Rational result;
    mpq_set_d(result.value_.get_mpq_t(), finite);  // exact: no rounding
    return result;
}

double Rational::to_double() const {
    if (auto nearest = ratio_to_double(numerator(), denominator())) return *nearest;
    return sign() < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

}  // namespace qor::num
