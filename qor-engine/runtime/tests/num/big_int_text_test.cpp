#include <gtest/gtest.h>

#include <string>

#include "num/big_int_text.h"

namespace qor::num {
namespace {

mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// Around the limit the bit length alone cannot decide: 2**14284 and 10**4300 both have
// 14285 bits, but only the first has at most 4300 digits.
TEST(LimitedDecimal, WritesAtMost4300Digits) {
    struct Case {
        const char* name;
        mpz_class value;
        bool written;
    } cases[] = {
        {"0", mpz_class(0), true},
        {"-7", mpz_class(-7), true},
        {"10**4299 (14281 bits)", power(10, 4299), true},
        {"2**14283 (14284 bits)", power(2, 14283), true},
        {"2**14284 (14285 bits, 4300 digits)", power(2, 14284), true},
        {"-(10**4300 - 1) (4300 nines)", -(power(10, 4300) - 1), true},
        {"10**4300 (14285 bits, 4301 digits)", power(10, 4300), false},
        {"-10**4300", -power(10, 4300), false},
        {"2**14285 (14286 bits)", power(2, 14285), false},
        {"2**14287 (14288 bits)", power(2, 14287), false},
        {"2**14288 (14289 bits)", power(2, 14288), false},
    };
    for (const Case& c : cases) {
        const auto text = limited_decimal(BigInteger(c.value));
        ASSERT_EQ(text.has_value(), c.written) << c.name;
        if (text) {
            EXPECT_EQ(*text, c.value.get_str()) << c.name;
        }
    }
}

// An integer of 2**26 bits would take seconds to write in decimal; it is refused from
// its size alone.
TEST(LimitedDecimal, RefusesHugeIntegersWithoutWritingThem) {
    EXPECT_FALSE(limited_decimal(BigInteger(-power(2, 1ul << 26))));
}

}  // namespace
}  // namespace qor::num
