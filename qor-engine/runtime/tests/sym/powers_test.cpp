// Powers fold exact rationals (taking perfect q-th powers out of roots), powers of powers and
// of products, and leave alone what cannot be settled exactly or would be too large.
#include <gtest/gtest.h>

#include <chrono>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::num::BigInteger;
using qor::sym::SymFunc;

// Builds an exact integer from decimal text, for values written as strings rather than as a long.
// The optional returned by from_decimal is dereferenced without a check, so the text must be a
// valid decimal integer.
SymExpr big(const char* decimal) { return qor::sym::make_number(qor::num::Rational(*BigInteger::from_decimal(decimal))); }

// Each row holds a label, the expression built through the folding builders, and the stored tree
// it must have. 8**(1/2) takes 4 = 2**2 out of the root, leaving 2 outside and 2 inside. A
// rational base is split by numerator and denominator, so (3/2)**(1/2) keeps Pow[2, -1/2] rather
// than moving the root into the numerator. A negative base under a fractional degree stays a
// power, as (-8)**(1/3) shows.
TEST(SymPow, NumbersFoldExactly) {
    expect_trees({
        {"(2**(1/2))**2", pow(sqrt(num(2)), num(2)), "2"},
        {"8**(1/2)", sqrt(num(8)), "Mul[2, Pow[2, 1/2]]"},
        {"2/2**(1/2)", num(2) / sqrt(num(2)), "Pow[2, 1/2]"},
        {"(-8)**(1/3)", pow(num(-8), frac(1, 3)), "Pow[-8, 1/3]"},
        {"0**(-1)", pow(num(0), num(-1)), "zoo"},
        {"0**0", pow(num(0), num(0)), "1"},
        {"0**(1/2)", sqrt(num(0)), "0"},
        {"0**(-1/2)", pow(num(0), frac(-1, 2)), "zoo"},
        {"1**x", pow(num(1), sym("x")), "1"},
        {"12**(1/2)", sqrt(num(12)), "Mul[2, Pow[3, 1/2]]"},
        {"72**(1/3)", pow(num(72), frac(1, 3)), "Mul[2, Pow[9, 1/3]]"},
        {"4**(3/2)", pow(num(4), frac(3, 2)), "8"},
        {"(4/9)**(1/2)", sqrt(frac(4, 9)), "2/3"},
        {"2**(-1/2)", pow(num(2), frac(-1, 2)), "Mul[1/2, Pow[2, 1/2]]"},
        {"(1/2)**(1/2)", sqrt(frac(1, 2)), "Pow[2, -1/2]"},
        {"(3/2)**(1/2)", sqrt(frac(3, 2)), "Mul[Pow[3, 1/2], Pow[2, -1/2]]"},
        {"(-2)**3", pow(num(-2), num(3)), "-8"},
        {"(2/3)**(-2)", pow(frac(2, 3), num(-2)), "9/4"},
        {"2**x", pow(num(2), sym("x")), "Pow[2, x]"},
        {"64**(1/6)", pow(num(64), frac(1, 6)), "2"},
        {"2**(7/3)", pow(num(2), frac(7, 3)), "Mul[4, Pow[2, 1/3]]"},
    });
}

// Shows which rewrites are tied to the base. (x**2)**(1/2) becomes Abs[x] and (x**4)**(1/2)
// becomes x**2, but (pi**2)**(1/2) stays nested. (x*y)**(1/2) is not spread over the product. Abs
// to an even integer power drops the Abs, while an odd power keeps it.
TEST(SymPow, PowersOfPowersProductsAndFunctions) {
    const SymExpr x = sym("x");
    expect_trees({
        {"(x**2)**(1/2)", sqrt(pow(x, num(2))), "Abs[x]"},
        {"(x**4)**(1/2)", sqrt(pow(x, num(4))), "Pow[x, 2]"},
        {"(pi**2)**(1/2)", sqrt(pow(pi(), num(2))), "Pow[Pow[pi, 2], 1/2]"},
        {"Abs(x)**2", pow(fn(SymFunc::Abs, x), num(2)), "Pow[x, 2]"},
        {"Abs(x)**-2", pow(fn(SymFunc::Abs, x), num(-2)), "Pow[x, -2]"},
        {"Abs(x)**3", pow(fn(SymFunc::Abs, x), num(3)), "Pow[Abs[x], 3]"},
        {"(x**2)**3", pow(pow(x, num(2)), num(3)), "Pow[x, 6]"},
        {"(2*x)**3", pow(num(2) * x, num(3)), "Mul[8, Pow[x, 3]]"},
        {"E**x", pow(e(), x), "exp[x]"},
        {"exp(x)**2", pow(fn(SymFunc::Exp, x), num(2)), "exp[Mul[2, x]]"},
        {"(x*y)**(1/2)", sqrt(x * sym("y")), "Pow[Mul[x, y], 1/2]"},
        {"(x**(1/2))**2", pow(sqrt(x), num(2)), "x"},
    });
}

// zoo to a positive integer stays zoo, to a negative integer gives 0, to 0 gives 1, and to a
// symbolic exponent gives nan. nan as a base stays nan even under exponent 0, unlike zoo.
TEST(SymPow, ComplexInfinityAndUndefined) {
    const SymExpr x = sym("x");
    expect_trees({
        {"zoo**2", pow(zoo(), num(2)), "zoo"},
        {"zoo**(-1)", pow(zoo(), num(-1)), "0"},
        {"zoo**x", pow(zoo(), x), "nan"},
        {"zoo**0", pow(zoo(), num(0)), "1"},
        {"x**zoo", pow(x, zoo()), "Pow[x, zoo]"},
        {"x**nan", pow(x, nan()), "nan"},
        {"nan**0", pow(nan(), num(0)), "nan"},
    });
}

// integer_root_split(n, q) gives outside and inside with n = outside**q * inside. For 72 and q =
// 3: 72 = 2**3 * 9, so outside is 2 and inside is 9. 10000600009 = 100003**2 is still found whole
// as an exact square. 20001200018 = 2 * 100003**2 is left whole, because its square factor lies
// past the trial divisors. A degree of 1000000 returns 1 and the number unchanged.
TEST(SymIntegerRootSplit, TakesOutPerfectPowers) {
    struct Case {
        const char* n;
        std::uint64_t q;
        const char* outside;
        const char* inside;
    };
    const Case cases[] = {
        {"8", 2, "2", "2"},
        {"72", 3, "2", "9"},
        {"1", 2, "1", "1"},
        {"10000600009", 2, "100003", "1"},      // the root found after trial division
        {"20001200018", 2, "1", "20001200018"},  // 2 * 100003**2: 100003 is past the trial divisors
        {"1024", 10, "2", "1"},
        {"3", 1000000, "1", "3"},
    };
    // Streaming n and q into each failure message names the row that failed.
    for (const Case& c : cases) {
        const auto split = qor::sym::integer_root_split(*BigInteger::from_decimal(c.n), c.q);
        EXPECT_EQ(split.outside.to_decimal(), c.outside) << c.n << " q=" << c.q;
        EXPECT_EQ(split.inside.to_decimal(), c.inside) << c.n << " q=" << c.q;
    }
}

// The unsplit integer stays one square root, both in the stored tree and in the printed sqrt(...)
// form.
TEST(SymIntegerRootSplit, SquareRootBeyondTheTrialDivisorsStays) {
    const SymExpr root = sqrt(big("20001200018"));
    EXPECT_EQ(tree(root), "Pow[20001200018, 1/2]");
    EXPECT_EQ(text(root), "sqrt(20001200018)");
}

// A root of huge degree must not form d**q for any trial divisor.
TEST(SymIntegerRootSplit, HugeDegreeStaysQuick) {
    // Wall-clock time from steady_clock. The one-second bound catches any attempt to raise trial
    // divisors to the 4,000,000,000th power.
    const auto start = std::chrono::steady_clock::now();
    const SymExpr root = pow(big("123456789012345678901234567890"), frac(1, 4000000000));
    EXPECT_EQ(tree(root), "Pow[123456789012345678901234567890, 1/4000000000]");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Exact powers past 4,194,304 bits stay unevaluated instead of exhausting memory.
TEST(SymNumberPower, SizeCapLeavesHugePowersUnevaluated) {
    const SymExpr x = sym("x");
    // Each exponent would give an exact result far past the bit cap, so a Pow node is kept. The
    // last row shows the exponent 10**12 + 1/2 is first folded into the single rational
    // 2000000000001/2, and only then is the power refused.
    expect_trees({
        {"2**(10**12)", pow(num(2), big("1000000000000")), "Pow[2, 1000000000000]"},
        {"2**(2**70)", pow(num(2), big("1180591620717411303424")), "Pow[2, 1180591620717411303424]"},
        {"(1/3)**(-10**9)", pow(frac(1, 3), num(-1000000000)), "Pow[1/3, -1000000000]"},
        {"2**(10**12 + 1/2)", pow(num(2), big("1000000000000") + frac(1, 2)), "Pow[2, 2000000000001/2]"},
    });
    // 9**4096 has about 4096 * 3.17 = 12,984 bits, within the cap, so it folds to a number.
    // Raising it to 4096 again would need about 53 million bits, so the builder keeps Pow and
    // number_power gives an empty result.
    const SymExpr nine_4096 = pow(num(9), num(4096));
    ASSERT_TRUE(nine_4096.is_number());
    EXPECT_EQ(tree(pow(nine_4096, num(4096))).substr(0, 4), "Pow[");
    EXPECT_FALSE(qor::sym::number_power(nine_4096.number(), qor::num::Rational(mpq_class(4096))));
    // Exactly at the bound: 2**4194303 has 4,194,304 bits, 2**4194304 one more.
    EXPECT_TRUE(qor::sym::number_power(qor::num::Rational(mpq_class(2)), qor::num::Rational(mpq_class(4194303))));
    // 2**4194304 needs 4,194,305 bits, one past the cap, so number_power refuses it.
    EXPECT_FALSE(qor::sym::number_power(qor::num::Rational(mpq_class(2)), qor::num::Rational(mpq_class(4194304))));
    // A base of magnitude 1 never grows.
    EXPECT_EQ(tree(pow(num(-1), big("1000000000001"))), "-1");
    // For base -1 an exponent of 1000000000001 folds to -1, but an exponent of 10**20 is left as a
    // power.
    EXPECT_EQ(tree(pow(num(-1), big("100000000000000000000"))), "Pow[-1, 100000000000000000000]");
    EXPECT_EQ(tree(x), "x");
}

// A degree of 1/8589934592 has denominator 2**33, which does not fit in 32 bits, so no root is
// taken even though 4 is a perfect power.
TEST(SymNumberPower, DenominatorOfDegreeBeyond32BitsIsNotRooted) {
    EXPECT_FALSE(qor::sym::number_power(qor::num::Rational(mpq_class(4)),
                                        qor::num::Rational(mpq_class(1, 8589934592ul))));
    // A negative base under a square root has no exact rational result, so number_power refuses
    // (-4)**(1/2) rather than returning a number.
    EXPECT_FALSE(qor::sym::number_power(qor::num::Rational(mpq_class(-4)), qor::num::Rational(mpq_class(1, 2))));
}

}  // namespace
