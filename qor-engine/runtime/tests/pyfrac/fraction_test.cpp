/*
 * Tests the parsing of decimal and ratio text into exact fractions, the conversion of a double to
 * its exact ratio, and the general Fraction constructor over numbers and text. Each test runs a
 * table of cases and compares one printed form per result: the fraction's str or repr, or the
 * error's debug text. Successes and failures therefore share one expected column. Parse errors are
 * also checked as whole error values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "py/objects.h"
#include "pyfrac/fraction.h"
#include "support/values.h"

namespace qor::py {
namespace {

using namespace qor::testing;

// Folds both outcomes into one string, so the table below can hold either a reduced fraction such
// as "1/2" or an error such as "ZeroDivision".
std::string read(std::string_view text) {
    const auto result = fraction_from_decimal_text(text);
    if (!result) return error_kind_debug(result.error());
    return value_str(make_fraction_value(*result));
}

// The expected ValueError for malformed text; the caller passes the input already quoted as a
// repr.
PyError invalid(std::string_view repr) { return {ErrorKind::Value, "Invalid literal for Fraction: " + std::string(repr)}; }

// The debug text for a net decimal exponent past the limit of 100000. A zero value is refused too,
// as "0e100001" shows.
const std::string beyond = R"(Unsupported("a decimal exponent beyond 100000"))";

// The exponent limit applies after the fraction digits are counted. "1.0e100001" passes because
// its one fraction digit brings the net exponent to 100000. "0.000001e-99995" fails because its
// six fraction digits give -99995 - 6 = -100001.
TEST(FractionFromText, ReadsDecimalAndRatioText) {
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {" -1.25e1 ", "-25/2"},
        {"3/6", "1/2"},
        {"-3/6", "-1/2"},
        {"+007/014", "1/2"},
        {"0/5", "0"},
        {".5", "1/2"},
        {"5.", "5"},
        {"-0", "0"},
        {"1.e5", "100000"},
        {"2.50E-1", "1/4"},
        {"000.000", "0"},
        {"12345678901234567890.5", "24691357802469135781/2"},
        {"1e-100000", "1/1" + std::string(100000, '0')},
        {"1.0e100001", "1" + std::string(100001, '0')},
        {"\t\n\v\f\r 1/2\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000", "1/2"},
        {"1/0", "ZeroDivision"},
        {"-0/0", "ZeroDivision"},
        {"1e100001", beyond},
        {"1e-100001", beyond},
        {"0e100001", beyond},
        {"0.000001e-99995", beyond},
        {"1e9223372036854775807", beyond},
        // The fraction digits push the net exponent past the 64-bit range.
        {"1.25e-9223372036854775807", beyond},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
    // The length alone confirms that an exponent of exactly 100000 is accepted: a 1 and 100000
    // zeros make 100001 characters.
    EXPECT_EQ(read("1e100000").size(), 100001u);
}

// Every case must fail with the same ValueError, quoting the input as a repr. "it's" shows the
// repr switching to double quotes. One past the int64 maximum in the exponent counts as malformed,
// not as the "beyond" error that ...807 gives above.
TEST(FractionFromText, RefusesMalformedText) {
    struct Case {
        const char* text;
        const char* repr;
    } cases[] = {
        {"", "''"},
        {"   ", "'   '"},
        {".", "'.'"},
        {"-", "'-'"},
        {"1 /2", "'1 /2'"},
        {"1/ 2", "'1/ 2'"},
        {" 1/2/3 ", "' 1/2/3 '"},
        {"1/-2", "'1/-2'"},
        {"-/2", "'-/2'"},
        {"1.5/2", "'1.5/2'"},
        {"+-1", "'+-1'"},
        {"1e", "'1e'"},
        {"1e+", "'1e+'"},
        {"1e+-5", "'1e+-5'"},
        {"e5", "'e5'"},
        {".e5", "'.e5'"},
        {"1.2.3", "'1.2.3'"},
        {"1_000", "'1_000'"},
        {"1 000", "'1 000'"},
        {"1e9223372036854775808", "'1e9223372036854775808'"},
        {"0x10", "'0x10'"},
        {"inf", "'inf'"},
        {"nan", "'nan'"},
        {"\xd9\xa3", "'\xd9\xa3'"},                    // ARABIC-INDIC DIGIT THREE: ASCII digits only
        {"\xe2\x80\x8b" "1", "'\xe2\x80\x8b" "1'"},  // ZERO WIDTH SPACE is not white space
        {"it's", "\"it's\""},
    };
    for (const Case& c : cases) {
        const auto result = fraction_from_decimal_text(c.text);
        // ASSERT stops this case so that error() is never read from a successful result.
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), invalid(c.repr)) << c.text;
    }
}

// The result is the double's binary value, not its shortest decimal. 0.1 becomes
// 3602879701896397/2^55, denorm_min becomes 1/2^1074 and max becomes 2^1024 - 2^971.
TEST(FractionFromFloat, IsTheDoublesExactValue) {
    struct Case {
        double x;
        std::string expected;
    } cases[] = {
        {0.1, "3602879701896397/36028797018963968"},
        {-2.5, "-5/2"},
        {-0.0, "0"},
        {1e22, "10000000000000000000000"},
        {std::numeric_limits<double>::denorm_min(), "1/" + pow_of(2, 1074).get_str()},
        {std::numeric_limits<double>::max(), mpz_class(pow_of(2, 1024) - pow_of(2, 971)).get_str()},
    };
    for (const Case& c : cases) {
        const auto result = fraction_from_float(c.x);
        ASSERT_TRUE(result) << c.x;
        EXPECT_EQ(value_str(make_fraction_value(*result)), c.expected) << c.x;
    }
    EXPECT_EQ(error_kind_debug(fraction_from_float(std::nan("")).error()),
              R"(Value("cannot convert NaN to integer ratio"))");
    // For the infinities only the error kind is compared, not its message.
    EXPECT_EQ(fraction_from_float(std::numeric_limits<double>::infinity()).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(fraction_from_float(-std::numeric_limits<double>::infinity()).error().kind, ErrorKind::Overflow);
}

// Numbers, text and Fractions are all reduced to lowest terms. Any other kind, including None,
// complex and lists, gets the one TypeError in `refused`.
TEST(MakeFraction, TakesNumbersAndText) {
    const std::string refused = R"(Type("argument should be a string or a Rational instance"))";
    struct Case {
        const char* name;
        PyValue x;
        std::string expected;
    } cases[] = {
        {"Fraction(0.1)", f(0.1), "Fraction(3602879701896397, 36028797018963968)"},
        {"Fraction(' 3/6 ')", s(" 3/6 "), "Fraction(1, 2)"},
        {"Fraction(True)", boolean(true), "Fraction(1, 1)"},
        {"Fraction(-7)", i(-7), "Fraction(-7, 1)"},
        {"Fraction(2**64)", big(pow_of(2, 64)), "Fraction(18446744073709551616, 1)"},
        {"Fraction(Fraction(2, 4))", frac(2, 4), "Fraction(1, 2)"},
        {"Fraction(nan)", f(std::nan("")), R"(Value("cannot convert NaN to integer ratio"))"},
        {"Fraction(inf)", f(std::numeric_limits<double>::infinity()), "Overflow"},
        {"Fraction('x')", s("x"), R"(Value("Invalid literal for Fraction: 'x'"))"},
        {"Fraction(1j)", c(0, 1), refused},
        {"Fraction(None)", PyValue(), refused},
        {"Fraction([1])", make_list({i(1)}), refused},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(make_fraction(c.x)), c.expected) << c.name;
}

}  // namespace
}  // namespace qor::py
