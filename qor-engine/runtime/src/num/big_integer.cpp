/*
 * Holds the out-of-line members of BigInteger, each a thin call into GMP, and the correctly
 * rounded conversion of an integer ratio to double. from_decimal checks the text itself, so
 * set_str only ever sees an optional sign and digits. ratio_to_double scales by a power of two so
 * that the truncated quotient keeps guard bits, and folds the remainder into a sticky bit. It then
 * rounds once to nearest-even and scales back with ldexp. to_double reuses it with a denominator
 * of one.
 */
#include "num/big_integer.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace qor::num {

std::optional<BigInteger> BigInteger::from_decimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // An empty text or a lone "-" is refused here.
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    mpz_class value;
    value.set_str(std::string(text), 10);
    return BigInteger(std::move(value));
}

std::size_t BigInteger::bit_length() const noexcept {
    // mpz_sizeinbase gives 1 for zero, so zero is special-cased to 0.
    return sign() == 0 ? 0 : mpz_sizeinbase(value_.get_mpz_t(), 2);
}

std::string BigInteger::to_decimal() const { return value_.get_str(10); }

BigInteger BigInteger::pow(std::uint64_t exponent) const {
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), value_.get_mpz_t(), exponent);
    return BigInteger(std::move(result));
}

BigInteger floor_mod(const BigInteger& a, const BigInteger& b) {
    mpz_class remainder;
    // fdiv rounds the quotient toward minus infinity, so the remainder takes the divisor's sign:
    // -7 mod 3 gives 2.
    mpz_fdiv_r(remainder.get_mpz_t(), a.value_.get_mpz_t(), b.value_.get_mpz_t());
    return BigInteger(std::move(remainder));
}

namespace {

std::size_t bits_of(const mpz_class& magnitude) {
    return mpz_sgn(magnitude.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(magnitude.get_mpz_t(), 2);
}

}  // namespace

// Long division to 55 or 56 significant bits with a sticky bit for the remainder, then one
// rounding step to the 53 bits a double holds (fewer where the result is subnormal), so the
// quotient is rounded once, never twice.
std::optional<double> ratio_to_double(const mpz_class& numerator, const mpz_class& denominator) {
    const int sign = mpz_sgn(numerator.get_mpz_t());
    if (sign == 0) return 0.0;
    const mpz_class magnitude = abs(numerator);

    const long diff = static_cast<long>(bits_of(magnitude)) - static_cast<long>(bits_of(denominator));
    // magnitude / denominator lies in (2**(diff-1), 2**(diff+1)).
    if (diff > DBL_MAX_EXP) return std::nullopt;
    // Ratios below half the smallest subnormal round to zero, keeping the sign.
    if (diff < DBL_MIN_EXP - DBL_MANT_DIG - 1) return sign < 0 ? -0.0 : 0.0;

    // For normal results this leaves a quotient of 55 or 56 bits. Clamping at DBL_MIN_EXP keeps
    // the scale fixed for subnormals, so their quotient has fewer bits.
    const long shift = std::max<long>(diff, DBL_MIN_EXP) - DBL_MANT_DIG - 2;
    mpz_class scaled_numerator = magnitude;
    mpz_class scaled_denominator = denominator;
    if (shift < 0) {
        mpz_mul_2exp(scaled_numerator.get_mpz_t(), scaled_numerator.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
    } else if (shift > 0) {
        mpz_mul_2exp(scaled_denominator.get_mpz_t(), scaled_denominator.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled_numerator.get_mpz_t(),
                scaled_denominator.get_mpz_t());

    const long quotient_bits = static_cast<long>(bits_of(quotient));
    // The number of low bits to round off. It is more than the excess over 53 when the result is
    // subnormal.
    const long extra_bits = std::max<long>(quotient_bits, DBL_MIN_EXP - shift) - DBL_MANT_DIG;
    std::uint64_t low = quotient.get_ui();  // the quotient has at most 57 bits
    if (remainder != 0) low |= 1;
    const std::uint64_t half = std::uint64_t{1} << (extra_bits - 1);
    // Rounds up when the half bit is set and either a lower bit or the lowest kept bit is set.
    // That covers results above half and ties with an odd kept part.
    if ((low & half) != 0 && (low & (3 * half - 1)) != 0) low += half;
    // Clears the rounded-off bits. A carry may add one bit, which ldexp absorbs.
    low &= ~(2 * half - 1);

    const double result = std::ldexp(static_cast<double>(low), static_cast<int>(shift));
    // Rounding up near the top of the range can overflow to infinity, and that is reported as
    // empty.
    if (std::isinf(result)) return std::nullopt;
    return sign < 0 ? -result : result;
}

std::optional<double> to_double(const BigInteger& value) {
    static const mpz_class one = 1;
    return ratio_to_double(value.mpz(), one);
}

}  // namespace qor::num
