// The double value of an expression: bit-exact where libm is, absent where there is no real
// finite value (integer powers excepted, which keep their infinity).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::SymFunc;

// Expected value for pi**1000, whose double overflows to infinity and keeps it.
constexpr double inf = std::numeric_limits<double>::infinity();

// Same decimal-text builder as in the power tests: the text must be a valid decimal integer,
// because the optional is dereferenced unchecked.
SymExpr big(const char* decimal) {
    return qor::sym::make_number(qor::num::Rational(*qor::num::BigInteger::from_decimal(decimal)));
}

// Each row gives the expected double, or nullopt where no value may come back. Values are compared
// exactly, so the expected values call the same std functions. Results that are complex or outside
// a function's domain are absent, such as the cube root of -8, log(-1) and asin(2). exp(1000) is
// absent, and so is a free symbol with no lookup. pi**1000 keeps its infinity as an integer power,
// but 2 times it gives no value.
TEST(SymToFloat, Values) {
    const SymExpr x = sym("x");
    struct Case {
        const char* name;
        SymExpr value;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"pi*2", num(2) * pi(), 6.283185307179586},
        {"pi + E", pi() + e(), 5.859874482048838},
        {"2**(1/2)", sqrt(num(2)), std::sqrt(2.0)},
        {"1/3", frac(1, 3), 1.0 / 3.0},
        {"(-8)**(1/3)", pow(num(-8), frac(1, 3)), std::nullopt},
        {"(-2)**(1/2)", sqrt(num(-2)), std::nullopt},
        {"log(-1)", fn(SymFunc::Log, num(-1)), std::nullopt},
        {"log(2)", fn(SymFunc::Log, num(2)), std::log(2.0)},
        {"asin(2)", fn(SymFunc::Asin, num(2)), std::nullopt},
        {"acos(-1/2)", fn(SymFunc::Acos, frac(-1, 2)), std::acos(-0.5)},
        {"exp(1000)", fn(SymFunc::Exp, num(1000)), std::nullopt},
        {"x + 1", x + num(1), std::nullopt},
        {"10**400", pow(num(10), num(400)), std::nullopt},
        {"pi**1000", pow(pi(), num(1000)), inf},
        {"pi**1000 * 2", num(2) * pow(pi(), num(1000)), std::nullopt},
        {"pi**(-1000)", pow(pi(), num(-1000)), std::pow(3.141592653589793, -1000.0)},
        {"2**(10**12)", pow(num(2), big("1000000000000")), std::nullopt},  // exponent past 32 bits
        {"2**pi", pow(num(2), pi()), std::pow(2.0, 3.141592653589793)},
        {"(-2)**pi", pow(num(-2), pi()), std::nullopt},
        {"sin(1)", fn(SymFunc::Sin, num(1)), std::sin(1.0)},
        {"cot(1)", fn(SymFunc::Cot, num(1)), std::cos(1.0) / std::sin(1.0)},
        {"sec(1)", fn(SymFunc::Sec, num(1)), 1.0 / std::cos(1.0)},
        {"Abs(-pi)", fn(SymFunc::Abs, -pi()), 3.141592653589793},
        {"zoo", zoo(), std::nullopt},
        {"nan", nan(), std::nullopt},
        {"tanh(1/2)", fn(SymFunc::Tanh, frac(1, 2)), std::tanh(0.5)},
    };
    for (const Case& c : cases) {
        const auto value = qor::sym::expr_to_float(c.value);
        // ASSERT stops at the first row whose presence differs. Without it, the next line could
        // dereference an empty expected value.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.name;
        if (value) {
            EXPECT_EQ(*value, *c.expected) << c.name;  // bit for bit
        }
    }
}

// The lookup gives x the value 0 only at evaluation time, so the zero never reaches the folding
// builders. Negative integer and fractional powers of it, log and csc all give no value. x**2 and
// x + 1 evaluate normally, and y, which the lookup does not know, has no value.
TEST(SymToFloat, ZeroUnderANegativePowerHasNoValue) {
    // The builders fold 0**-1 to zoo, so the zero base comes from the lookup.
    const SymExpr x = sym("x");
    // Any name other than x gets no value, so expressions containing it evaluate to nothing.
    const auto lookup_zero = [](std::string_view name) -> std::optional<double> {
        if (name == "x") return 0.0;
        return std::nullopt;
    };
    EXPECT_FALSE(qor::sym::expr_to_float(pow(x, num(-2)), lookup_zero).has_value());
    EXPECT_FALSE(qor::sym::expr_to_float(pow(x, frac(-1, 3)), lookup_zero).has_value());
    EXPECT_FALSE(qor::sym::expr_to_float(fn(SymFunc::Log, x), lookup_zero).has_value());
    EXPECT_FALSE(qor::sym::expr_to_float(fn(SymFunc::Csc, x), lookup_zero).has_value());
    EXPECT_EQ(qor::sym::expr_to_float(pow(x, num(2)), lookup_zero), 0.0);
    EXPECT_EQ(qor::sym::expr_to_float(x + num(1), lookup_zero), 1.0);
    EXPECT_FALSE(qor::sym::expr_to_float(sym("y"), lookup_zero).has_value());
}

}  // namespace
