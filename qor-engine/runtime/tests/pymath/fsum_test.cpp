#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/convert.h"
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
    // Every item converts before any is added: a bad item anywhere wins over the sum's errors.
    EXPECT_EQ(describe(math_fsum(make_list({PyValue::floating(1e308), PyValue::floating(1e308), make_str("x")}))),
              R"(Type("a number is required"))");
    EXPECT_EQ(describe(math_fsum(make_list({PyValue::floating(inf), PyValue::floating(-inf), PyValue::none()}))),
              R"(Type("a number is required"))");
    EXPECT_EQ(describe(math_fsum(make_list({PyValue::floating(1e308), PyValue::floating(1e308), ten_20}))), "Overflow");
}

// The outcome down to the last bit: the result's bits, or the error's kind and text.
std::string exact_outcome(const PyResult<PyValue>& result) {
    if (!result) return error_kind_debug(result.error());
    return testing::to_bits(result->as_float());
}

// Items that stress the sum: every binary order of magnitude from the subnormals to the
// overflow threshold, both signs and zeros, duplicates of earlier items that cancel them or
// pile up, ints beyond 2**53 that round on conversion, bools and, at `special_share`,
// infinities and NaNs.
std::vector<PyValue> random_items(std::mt19937_64& random, std::size_t count, double special_share) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    std::vector<PyValue> items;
    for (std::size_t k = 0; k < count; ++k) {
        const double pick = unit(random);
        const double sign = unit(random) < 0.5 ? -1.0 : 1.0;
        if (pick < special_share) {
            const double specials[] = {inf, -inf, nan};
            items.push_back(PyValue::floating(specials[random() % 3]));
        } else if (pick < 0.1 && !items.empty()) {
            const double earlier = value_to_float(items[random() % items.size()]).value();
            items.push_back(PyValue::floating(unit(random) < 0.5 ? -earlier : earlier));
        } else if (pick < 0.15) {
            items.push_back(PyValue::integer(static_cast<std::int64_t>(random())));
        } else if (pick < 0.17) {
            items.push_back(PyValue::boolean(unit(random) < 0.5));
        } else if (pick < 0.2) {
            items.push_back(PyValue::floating(sign * 0.0));
        } else if (pick < 0.25) {
            items.push_back(PyValue::floating(sign * 1.7976931348623157e308 * unit(random)));
        } else {
            items.push_back(PyValue::floating(sign * std::ldexp(1.0 + unit(random), exponent(random))));
        }
    }
    return items;
}

// Lists and tuples of floats, ints and bools are summed where they stand; with a Fraction
// among them every item is converted first. Both must give, bit for bit and error for
// error, the sum of the same doubles gathered by a caller.
TEST(MathFsum, ItemsInPlaceSumAsTheDoublesTheyConvertTo) {
    const struct {
        const char* name;
        std::size_t count;
        double special_share;
    } cases[] = {
        {"short lists", 5, 0.0},
        {"short lists with infinities and NaNs", 5, 0.2},
        {"long lists", 400, 0.0},
        {"long lists with a rare infinity or NaN", 400, 0.003},
    };
    std::mt19937_64 random(20261213);
    for (const auto& c : cases) {
        for (int round = 0; round < 200; ++round) {
            std::vector<PyValue> items = random_items(random, c.count, c.special_share);
            std::vector<double> numbers;
            for (const PyValue& item : items) numbers.push_back(value_to_float(item).value());
            const std::string expected = exact_outcome(math_fsum(numbers));
            EXPECT_EQ(exact_outcome(math_fsum(make_list(items))), expected) << c.name << " #" << round;
            EXPECT_EQ(exact_outcome(math_fsum(make_tuple(items))), expected) << c.name << " #" << round;
            const std::size_t at = random() % items.size();
            if (std::isfinite(numbers[at])) {
                items[at] = make_fraction_value(num::Rational::from_double(numbers[at]));
                EXPECT_EQ(exact_outcome(math_fsum(make_list(items))), expected) << c.name << " #" << round << " with a Fraction";
            }
        }
    }
}

// Sums whose partials outgrow the few the sum keeps at hand: single bits spread over the
// whole exponent range, in a random order and with random signs, against their exact sum.
TEST(MathFsum, KeepsEveryPartialOfASumSpanningTheExponentRange) {
    std::mt19937_64 random(7);
    for (const int step : {7, 31, 60}) {
        std::vector<double> numbers;
        for (int e = -1074; e <= 1000; e += step) numbers.push_back((random() % 2 ? -1.0 : 1.0) * std::ldexp(1.0, e));
        std::shuffle(numbers.begin(), numbers.end(), random);
        num::Rational exact;
        for (const double x : numbers) exact = exact + num::Rational::from_double(x);
        const std::string expected = testing::to_bits(exact.to_double());
        EXPECT_EQ(exact_outcome(math_fsum(numbers)), expected) << step;
        EXPECT_EQ(exact_outcome(math_fsum(make_float_list(numbers))), expected) << step;
        // Cancelling all but the smallest item leaves it alone, through every partial.
        std::vector<double> cancelled = numbers;
        for (const double x : numbers) cancelled.push_back(-x);
        cancelled.push_back(5e-324);
        EXPECT_EQ(exact_outcome(math_fsum(cancelled)), testing::to_bits(5e-324)) << step;
    }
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
