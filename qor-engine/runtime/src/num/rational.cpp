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

BigInteger Rational::floor() const {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), numerator().get_mpz_t(), denominator().get_mpz_t());
    return BigInteger(std::move(result));
}

Rational Rational::reciprocal() const {
    Rational result;
    mpq_inv(result.value_.get_mpq_t(), value_.get_mpq_t());
    return result;
}

// Powers of coprime integers stay coprime, and the denominator stays positive, so the
// result is already in lowest terms: no greatest common divisor to compute.
Rational Rational::pow(std::uint64_t exponent) const {
    Rational result;
    mpz_pow_ui(result.value_.get_num_mpz_t(), numerator().get_mpz_t(), exponent);
    mpz_pow_ui(result.value_.get_den_mpz_t(), denominator().get_mpz_t(), exponent);
    return result;
}

}  // namespace qor::num
