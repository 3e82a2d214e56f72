/*
 * Runs table-driven checks of the runtime's int, float, abs, round, len, sum, zip, min/max,
 * sorted, reversed and enumerate builtins. Each case calls a builtin and compares the text that
 * outcome renders for the result. A success appears as its value, with a "big:" prefix where the
 * expectations show a big integer. A failure appears as its error kind followed by the quoted
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "py/builtins.h"
#include "py/objects.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::big;
using testing::boolean;
using testing::c;
using testing::f;
using testing::frac;
using testing::i;
using testing::list;
using testing::outcome;
using testing::s;

using Builtin = PyResult<PyValue> (*)(const PyValue&);

// One table row: the name is streamed into the failure message so a failing row can be found among
// its neighbours.
struct Case {
    const char* name;
    Builtin builtin;
    PyValue argument;
    std::string expected;
};

// Uses EXPECT rather than ASSERT, so every row runs and reports even after an earlier row fails.
void check_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(outcome(c.builtin(c.argument)), c.expected) << c.name;
}

TEST(Builtins, IntConvertsNumbersAndTexts) {
    // The two lengths sit either side of the conversion limit: 4300 digits still parse into a big
    // integer, while 4301 must fail with the limit message.
    const std::string digits_4300(4300, '7');
    const std::string digits_4301(4301, '7');
    // Text parsing strips surrounding spaces and allows single underscores only between digits.
    // The error quotes the text as given, spaces included. Floats and Fractions truncate toward
    // zero: -2.7 gives -2 and Fraction(-7, 2), which is -3.5, gives -3.
    check_cases({
        {"int(' -1_000 ')", builtin_int, s(" -1_000 "), "-1000"},
        {"int('-0')", builtin_int, s("-0"), "0"},
        {"int('007')", builtin_int, s("007"), "7"},
        {"int('1__0')", builtin_int, s("1__0"), "Value(\"invalid literal for int() with base 10: '1__0'\")"},
        {"int('_1')", builtin_int, s("_1"), "Value(\"invalid literal for int() with base 10: '_1'\")"},
        {"int('1_')", builtin_int, s("1_"), "Value(\"invalid literal for int() with base 10: '1_'\")"},
        {"int('+')", builtin_int, s("+"), "Value(\"invalid literal for int() with base 10: '+'\")"},
        {"int('')", builtin_int, s(""), "Value(\"invalid literal for int() with base 10: ''\")"},
        {"int(' 1.5 ')", builtin_int, s(" 1.5 "), "Value(\"invalid literal for int() with base 10: ' 1.5 '\")"},
        {"int(4300 digits)", builtin_int, make_str(digits_4300), "big:" + digits_4300},
        {"int(4301 digits)", builtin_int, make_str(digits_4301),
         "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
         "sys.set_int_max_str_digits() to increase the limit\")"},
        {"int(-2.7)", builtin_int, f(-2.7), "-2"},
        {"int(1e20)", builtin_int, f(1e20), "big:100000000000000000000"},
        {"int(-9.2e18)", builtin_int, f(-9.2e18), "-9200000000000000000"},
        {"int(nan)", builtin_int, f(std::nan("")), "Value(\"cannot convert float NaN to integer\")"},
        {"int(inf)", builtin_int, f(INFINITY), "Overflow"},
        {"int(Fraction(-7, 2))", builtin_int, frac(-7, 2), "-3"},
        {"int(True)", builtin_int, boolean(true), "1"},
        {"int(None)", builtin_int, PyValue(), "Type(\"unsupported operand for int\")"},
        {"int(1j)", builtin_int, c(0, 1), "Type(\"unsupported operand for int\")"},
    });
}

TEST(Builtins, FloatAbsRoundAndLen) {
    // round halves to even: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0, and Fraction(-5, 2) gives -2.
    // abs of the smallest int64 needs 2**63, one past the int64 maximum, so the result must come
    // back as a big integer. The magnitude of 1.7e308+1.7e308j is about 2.4e308, past the largest
    // double, so it fails with Overflow. The magnitude of 1e308+1e308j is about 1.41e308, which
    // still fits.
    check_cases({
        {"float('abc')", builtin_float, s("abc"), "Value(\"could not convert string to float: 'abc'\")"},
        {"float(' 1e3 ')", builtin_float, s(" 1e3 "), "1000.0"},
        {"float(Fraction(1, 4))", builtin_float, frac(1, 4), "0.25"},
        {"float([])", builtin_float, list({}), "Type(\"a number is required\")"},
        {"abs(min int)", builtin_abs, i(std::numeric_limits<std::int64_t>::min()), "big:9223372036854775808"},
        {"abs(-2**64)", builtin_abs, big("-18446744073709551616"), "big:18446744073709551616"},
        {"abs(-0.0)", builtin_abs, f(-0.0), "0.0"},
        {"abs(3+4j)", builtin_abs, c(3, 4), "5.0"},
        {"abs(inf+nanj)", builtin_abs, c(INFINITY, std::nan("")), "inf"},
        {"abs(1.7e308+1.7e308j)", builtin_abs, c(1.7e308, 1.7e308), "Overflow"},
        {"abs(1e308+1e308j)", builtin_abs, c(1e308, 1e308), "1.4142135623730951e+308"},
        {"abs(Fraction(-1, 2))", builtin_abs, frac(-1, 2), "Fraction(1, 2)"},
        {"abs('a')", builtin_abs, s("a"), "Type(\"unsupported operand for abs\")"},
        {"round(2.5)", builtin_round, f(2.5), "2"},
        {"round(3.5)", builtin_round, f(3.5), "4"},
        {"round(-0.5)", builtin_round, f(-0.5), "0"},
        {"round(Fraction(-5, 2))", builtin_round, frac(-5, 2), "-2"},
        {"round(Fraction(7, 2))", builtin_round, frac(7, 2), "4"},
        {"round(Fraction(5, 3))", builtin_round, frac(5, 3), "2"},
        {"round(True)", builtin_round, boolean(true), "1"},
        {"round(1e20 + 0.5)", builtin_round, f(1e20), "big:100000000000000000000"},
        {"round(nan)", builtin_round, f(std::nan("")), "Value(\"cannot convert float NaN to integer\")"},
        {"round(-inf)", builtin_round, f(-INFINITY), "Overflow"},
        {"round('1')", builtin_round, s("1"), "Type(\"a number is required\")"},
        {"len('h\xc3\xa9llo')", builtin_len, s("h\xc3\xa9llo"), "5"},
        {"len({1: 2})", builtin_len, make_dict({{i(1), i(2)}}), "1"},
        {"len(5)", builtin_len, i(5), "Type(\"object has no len()\")"},
    });
}

TEST(Builtins, SumKeepsIntegersExactAndCompensatesDoubles) {
    std::vector<PyValue> tenths(10, f(0.1));
    const auto sum = [](const PyValue& items, const PyValue& start) { return outcome(builtin_sum(items, start)); };
    EXPECT_EQ(sum(list({i(1), i(2), i(3)}), i(0)), "6");
    EXPECT_EQ(sum(list({i(1), i(2), f(0.5)}), i(0)), "3.5");
    EXPECT_EQ(sum(list({}), i(0)), "0");
    EXPECT_EQ(sum(list({list({i(1)}), list({i(2)})}), list({})), "[1, 2]");
    // Adding 0.1 ten times in plain double arithmetic ends one step short of 1.0. This case needs
    // the compensated sum to land exactly on 1.0.
    EXPECT_EQ(sum(make_list(tenths), i(0)), "1.0");
    EXPECT_EQ(sum(list({i(1), i(2)}), boolean(true)), "4.0");
    EXPECT_EQ(sum(list({big("18446744073709551616"), i(1)}), i(0)), "big:18446744073709551617");
    // Two 1e308 terms overflow to inf instead of raising an error.
    EXPECT_EQ(sum(list({f(1e308), f(1e308)}), i(0)), "inf");
    EXPECT_EQ(sum(list({i(1), s("a")}), i(0)), "Type(\"unsupported operand for +\")");
    EXPECT_EQ(sum(i(1), i(0)), "Type(\"object is not iterable\")");
}

TEST(Builtins, CollectionBuiltins) {
    // zip stops at the shorter input, so the third item 3 is dropped.
    EXPECT_EQ(outcome(builtin_zip(list({i(1), i(2), i(3)}), list({s("a"), s("b")}))), "[(1, 'a'), (2, 'b')]");
    EXPECT_EQ(outcome(builtin_zip(list({}), i(1))), "Type(\"object is not iterable\")");

    const PyValue empty = list({});
    // min_max takes the argument list as a span, and the bool picks max when true. Given a single
    // argument, it iterates that argument, so an empty list is an error naming the builtin.
    EXPECT_EQ(outcome(builtin_min_max(std::span(&empty, 1), true)), "Value(\"max() arg is an empty sequence\")");
    EXPECT_EQ(outcome(builtin_min_max(std::span(&empty, 1), false)), "Value(\"min() arg is an empty sequence\")");
    const PyValue tied = list({i(1), f(1.0)});
    // 1 and 1.0 are equal, and both max and min return the first of the tied items, the int.
    EXPECT_EQ(outcome(builtin_min_max(std::span(&tied, 1), true)), "1");
    EXPECT_EQ(outcome(builtin_min_max(std::span(&tied, 1), false)), "1");
    // With two arguments the arguments themselves are compared, and an int and a float compare by
    // value: 2.5 < 3.
    const PyValue pair[] = {f(2.5), i(3)};
    EXPECT_EQ(outcome(builtin_min_max(pair, true)), "3");
    EXPECT_EQ(outcome(builtin_min_max(pair, false)), "2.5");
    const PyValue mixed = list({i(1), s("a")});
    EXPECT_EQ(outcome(builtin_min_max(std::span(&mixed, 1), true)), "Type(\"'<' not supported\")");

    EXPECT_EQ(outcome(builtin_sorted(list({i(3), i(1), i(2)}))), "[1, 2, 3]");
    EXPECT_EQ(outcome(builtin_sorted(list({i(1), f(1.0)}), true)), "[1.0, 1]");
    EXPECT_EQ(outcome(builtin_sorted(list({s("a"), i(1)}))), "Type(\"'<' not supported\")");
    EXPECT_EQ(outcome(builtin_reversed(s("ab"))), "['b', 'a']");
    EXPECT_EQ(outcome(builtin_enumerate(s("ab"), 1)), "[(1, 'a'), (2, 'b')]");
    // Counting past the int64 maximum must move the second index to a big integer instead of
    // wrapping.
    EXPECT_EQ(outcome(builtin_enumerate(s("ab"), std::numeric_limits<std::int64_t>::max())),
              "[(9223372036854775807, 'a'), (9223372036854775808, 'b')]");
}

}  // namespace
}  // namespace qor::py
