#pragma once

#include <gmpxx.h>

#include <compare>

#include "num/big_integer.h"

namespace qor::num {

// An exact fraction of two integers, always in lowest terms with a positive denominator.
class Rational {
public:
    Rational() = default;
    explicit Rational(const BigInteger& integer) : value_(integer.mpz()) {}
    // The denominator must not be zero.
    Rational(const BigInteger& numerator, const BigInteger& denominator);
    explicit Rational(mpq_class value) : value_(std::move(value)) { value_.canonicalize(); }

    // The exact value of a finite double (its denominator is a power of two).
    static Rational from_double(double finite);

    const mpq_class& mpq() const noexcept { return value_; }
    const mpz_class& numerator() const noexcept { return value_.get_num(); }
    const mpz_class& denominator() const noexcept { return value_.get_den(); }
    int sign() const noexcept { return mpq_sgn(value_.get_mpq_t()); }

    // The nearest double; an infinity of the right sign beyond the double range.
    double to_double() const;

    // The largest integer not above this number.
    BigInteger floor() const;
    // 1 / this; this must not be zero.
    Rational reciprocal() const;
    // This number to the power `exponent`; callers bound the size of the result first.
    Rational pow(std::uint64_t exponent) const;

    // Results are in lowest terms. The divisor of a quotient must not be zero.
    friend Rational operator+(const Rational& a, const Rational& b) { return Rational(mpq_class(a.value_ + b.value_)); }
    friend Rational operator-(const Rational& a, const Rational& b) { return Rational(mpq_class(a.value_ - b.value_)); }
    friend Rational operator*(const Rational& a, const Rational& b) { return Rational(mpq_class(a.value_ * b.value_)); }
    friend Rational operator/(const Rational& a, const Rational& b) { return Rational(mpq_class(a.value_ / b.value_)); }
    friend Rational operator-(const Rational& a) { return Rational(mpq_class(-a.value_)); }

    friend bool operator==(const Rational& a, const Rational& b) noexcept { return cmp(a.value_, b.value_) == 0; }
    friend std::strong_ordering operator<=>(const Rational& a, const Rational& b) noexcept {
        return cmp(a.value_, b.value_) <=> 0;
    }

private:
    mpq_class value_;
};

}  // namespace qor::num
