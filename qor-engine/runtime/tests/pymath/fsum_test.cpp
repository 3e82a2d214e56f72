#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pymath/math_module.h"
#include "support/fixture.h"

namespace qor::py {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

std::string describe(const PyResult<PyValue>& result) {
    if (!result) return error_kind_debug(result.error());
    return std::string(type_name(result->kind())) + " " + value_repr(*result);
}

std::string fsum_of(std::vector<double> items) { return describe(math_fsum(make_float_list(items))); }

TEST(MathFsum, RoundsTheExactSumOnce) {
    const struct {
        std::vector<double> items;
        std::string expected;
    } cases[] = {
        {std::vector<double>(10, 0.1), "float 1.0"},
        {{1e100, 1.0, -1e100}, "float 1.0"},
        {{}, "float 0.0"},
        {{0.1, 0.2, 0.3}, "float 0.6"},
        // the tie 1 + 1e16 would round to even (down); 1e-16 decides it upward
        {{1e-16, 1.0, 1e16}, "float 1.0000000000000002e+16"},
        {{1.0, 1e16, -1e-16}, "float 1e+16"},
        {{5e-324, 5e-324, -5e-324}, "float 5e-324"},
        {{1.7976931348623157e308, -1.7976931348623157e308, 1.0}, "float 1.0"},
        {{1.0, -1.0}, "float 0.0"},
        // negative zeros alone sum to -0.0 as IEEE addition does (Python 3.11 gives 0.0)
        {{-0.0}, "float -0.0"},
        {{-0.0, -0.0}, "float -0.0"},
        {{-0.0, 0.0}, "float 0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(fsum_of(c.items), c.expected) << ::testing::PrintToString(c.items);
}

// Infinities and NaNs decide the sum on their own, and a finite sum beyond the double
// range is an overflow, not the NaN or infinity the partials would drift into.
TEST(MathFsum, InfinitiesNaNsAndOverflow) {
    const struct {
        std::vector<double> items;
        std::string expected;
    } cases[] = {
        {{inf}, "float inf"},
        {{inf, 1.0}, "float inf"},
        {{1.0, -inf, 1e308}, "float -inf"},
        {{inf, inf}, "float inf"},
        {{nan, 1.0}, "float nan"},
        {{inf, nan}, "float nan"},
        {{inf, -inf}, R"(Value("-inf + inf in fsum"))"},
        {{nan, -inf, inf}, R"(Value("-inf + inf in fsum"))"},
        {{1e308, 1e308}, "Overflow"},
        {{-1e308, -1e308, 1e308}, "Overflow"},  // overflows on the way even though the sum is finite
        {{1e308, 1e308, inf}, "Overflow"},
        {{1e308, -1e308, 1e308, 1e308 * 0.79}, "float 1.7900000000000002e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(fsum_of(c.items), c.expected) << ::testing::PrintToString(c.items);
}

TEST(MathFsum, ConvertsEveryItemOfAnyIterable) {
    const PyValue ten_20 = int_from_big(*num::BigInteger::from_decimal("100000000000000000000"));
    const PyValue minus_ten_20 = int_from_big(*num::BigInteger::from_decimal("-100000000000000000000"));
    const PyValue third = make_fraction_value(num::Rational(num::BigInteger(1), num::BigInteger(3)));
    EXPECT_EQ(describe(math_fsum(make_list({ten_20, PyValue::integer(1), PyValue::boolean(true), minus_ten_20}))),
              "float 2.0");
    EXPECT_EQ(describe(math_fsum(make_tuple({third, third, third}))), "float 1.0");
    EXPECT_EQ(describe(math_fsum(make_list({PyValue::floating(1.0), make_str("2")}))), R"(Type("a number is required"))");
    EXPECT_EQ(describe(math_fsum(PyValue::integer(5))), R"(Type("object is not iterable"))");
    EXPECT_EQ(describe(math_fsum(make_str("12"))), R"(Type("a number is required"))");
}

// Python's math.fsum on random lists: wide exponent ranges, heavy cancellation, values near
// the overflow threshold, infinities and NaNs (scripts/fixtures/gen_math.py).
TEST(MathFsum, MatchesPython) {
    const auto rows = testing::read_fixture("math_fsum.txt");
    ASSERT_GE(rows.size(), 400u);
    int mismatches = 0;
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 2u);
        const std::size_t count = std::stoul(row[1]);
        ASSERT_EQ(row.size(), count + 2);
        std::vector<double> items;
        for (std::size_t k = 0; k < count; ++k) items.push_back(testing::from_bits(row[k + 2]));
        const auto result = math_fsum(make_float_list(items));
        std::string got;
        if (result) {
            got = testing::to_bits(result->as_float());
        } else if (result.error().kind == ErrorKind::Overflow) {
            got = "overflow";
        } else if (result.error() == PyError{ErrorKind::Value, "-inf + inf in fsum"}) {
            got = "inf_minus_inf";
        } else {
            got = error_kind_debug(result.error());
        }
        if (got != row[0] && ++mismatches <= 10) ADD_FAILURE() << "row of " << count << ": expected " << row[0] << " got " << got;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace qor::py
