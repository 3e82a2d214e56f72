#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor::num {

// unsigned long carries the 64-bit words and exponents below.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

// An integer of any size. Immutable in practice: runtime values share one instance.
class BigInteger {
public:
    BigInteger() = default;
    explicit BigInteger(std::int64_t value) : value_(static_cast<long>(value)) {}
    explicit BigInteger(mpz_class value) : value_(std::move(value)) {}

    // Reads optional "-" then decimal digits; nothing else is accepted.
    static std::optional<BigInteger> from_decimal(std::string_view text);

    const mpz_class& mpz() const noexcept { return value_; }

    int sign() const noexcept { return mpz_sgn(value_.get_mpz_t()); }
    // Bits of the magnitude; 0 for zero.
    std::size_t bit_length() const noexcept;
    bool fits_int64() const noexcept { return value_.fits_slong_p(); }
    std::int64_t to_int64() const noexcept { return value_.get_si(); }
    bool fits_uint64() const noexcept { return value_.fits_ulong_p(); }
    std::uint64_t to_uint64() const noexcept { return value_.get_ui(); }

    // This number to the power `exponent`. The result has up to bit_length() * exponent
    // bits: callers bound that before asking.
    BigInteger pow(std::uint64_t exponent) const;

    // All decimal digits, with "-" for negatives; no size limit.
    std::string to_decimal() const;

    friend BigInteger operator+(const BigInteger& a, const BigInteger& b) { return BigInteger(mpz_class(a.value_ + b.value_)); }
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b) { return BigInteger(mpz_class(a.value_ - b.value_)); }
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b) { return BigInteger(mpz_class(a.value_ * b.value_)); }
    friend BigInteger operator-(const BigInteger& a) { return BigInteger(mpz_class(-a.value_)); }
    // The remainder of floored division: zero or of the divisor's sign. The divisor must not be zero.
    friend BigInteger floor_mod(const BigInteger& a, const BigInteger& b);

    friend bool operator==(const BigInteger& a, const BigInteger& b) noexcept { return cmp(a.value_, b.value_) == 0; }
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept {
        return cmp(a.value_, b.value_) <=> 0;
    }

private:
    mpz_class value_;
};

// The double nearest to numerator / denominator (ties to even), subnormals included.
// Empty when the quotient is beyond the double range. The denominator must be positive.
std::optional<double> ratio_to_double(const mpz_class& numerator, const mpz_class& denominator);

// The double nearest to the integer; empty beyond the double range.
std::optional<double> to_double(const BigInteger& value);

}  // namespace qor::num
