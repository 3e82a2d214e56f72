#include "num/big_int_text.h"

namespace qor::num {

namespace {

// A magnitude of at most 14284 bits is below 2**14284 < 10**4300, so it has at most
// 4300 digits; one of more than 14288 bits is at least 2**14288 > 10**4301. Bit lengths
// between the two are settled by counting the digits.
constexpr std::size_t bits_always_within = 14284;
constexpr std::size_t bits_always_beyond = 14288;

}  // namespace

std::optional<std::string> limited_decimal(const BigInteger& value) {
    const std::size_t bits = value.bit_length();
    if (bits > bits_always_beyond) return std::nullopt;
    std::string text = value.to_decimal();
    if (bits <= bits_always_within) return text;
    const std::size_t digits = text.size() - (value.sign() < 0 ? 1 : 0);
    if (digits > max_int_text_digits) return std::nullopt;
    return text;
}

}  // namespace qor::num
