/*
 * Tests the runtime's text forms of values: str_repr quoting of raw text, value_repr and value_str
 * across scalars, complex numbers, containers, fractions, functions and regex objects, the decimal
 * digit limit on big integers, and json_repr of parsed JSON. Each test builds a table of inputs
 * with the exact expected string and compares the rows one by one, streaming the row's text so a
 * failure names its case. The helpers power, big and fraction build exact GMP powers, big-integer
 * values and reduced fraction values for the tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json.h"
#include "num/big_integer.h"
#include "num/rational.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pyre/match.h"
#include "pyre/pattern.h"

namespace qor::py {
namespace {

// Special doubles used by the float and complex rows below.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Computes base**exponent exactly with mpz_ui_pow_ui, e.g. power(2, 64) = 18446744073709551616, so
// cases can sit just past int64 or at the 4300-digit limit.
mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// Wraps an arbitrary GMP integer as a runtime int through int_from_big, so the value takes
// whichever integer kind the runtime picks for it.
PyValue big(mpz_class value) { return int_from_big(num::BigInteger(std::move(value))); }

// Both parts must fit int64; the Rational is kept reduced with a positive denominator, which is
// why fraction(6, 2) prints as Fraction(3, 1).
PyValue fraction(std::int64_t numerator, std::int64_t denominator) {
    return make_fraction_value(num::Rational(num::BigInteger(numerator), num::BigInteger(denominator)));
}

// The quote is single unless the text holds a single quote and no double quote; inside the chosen
// quote only that quote is escaped. Tab, newline, carriage return and backslash get letter
// escapes, other bytes below 0x20 and 0x7f become \xNN, and UTF-8 bytes pass through unchanged.
TEST(StrRepr, QuotesAndEscapesLikePython) {
    struct Case {
        const char* text;
        const char* repr;
    } cases[] = {
        {"a", "'a'"},
        {"", "''"},
        {"it's", "\"it's\""},
        {"a'b\"c", "'a\\'b\"c'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"\t\n\r\\", "'\\t\\n\\r\\\\'"},
        {"\x01\x1b\x7f", "'\\x01\\x1b\\x7f'"},
        {"\x1f \x7e", "'\\x1f ~'"},
        {"é€😀", "'é€😀'"},
        {"\xc2\x85", "'\xc2\x85'"},  // U+0085 is kept, unlike Python
    };
    for (const Case& c : cases) EXPECT_EQ(str_repr(c.text), c.repr) << c.text;
    // A literal in the table would stop at the NUL, so this case passes an explicit length of 3 to
    // reach the embedded zero byte.
    EXPECT_EQ(str_repr(std::string_view("a\0b", 3)), "'a\\x00b'");
}

// The float rows fix the switch to exponent form: 1e15 still prints in full with ".0" while 1e16
// gives 1e+16, and 0.0001 stays plain while 1e-05 uses a two-digit exponent. The pattern repr
// doubles each backslash and picks double quotes because the pattern holds a single quote.
TEST(ValueRepr, Scalars) {
    struct Case {
        PyValue value;
        const char* repr;
    } cases[] = {
        {PyValue::none(), "None"},
        {PyValue::boolean(true), "True"},
        {PyValue::boolean(false), "False"},
        {PyValue::integer(0), "0"},
        {PyValue::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {big(-power(2, 64)), "-18446744073709551616"},
        {PyValue::floating(1e16), "1e+16"},
        {PyValue::floating(1e15), "1000000000000000.0"},
        {PyValue::floating(0.0001), "0.0001"},
        {PyValue::floating(1e-05), "1e-05"},
        {PyValue::floating(1.5e-07), "1.5e-07"},
        {PyValue::floating(-0.0), "-0.0"},
        {PyValue::floating(100.0), "100.0"},
        {PyValue::floating(-inf), "-inf"},
        {fraction(-3, 4), "Fraction(-3, 4)"},
        {fraction(6, 2), "Fraction(3, 1)"},
        {make_str("a"), "'a'"},
        {make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); }), "<function>"},
        {make_pattern_value(*re_compile("a\\d\\'", 0)), "re.compile(\"a\\\\d\\\\'\")"},
        // Offsets count characters: the é before the match is two bytes.
        {*re_match(**re_compile("b+", 0), "search", make_str("\xc3\xa9" "bb"), 0),
         "<re.Match object; span=(1, 3), match='bb'>"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_repr(c.value), c.repr) << c.repr;
}

// A positive-zero real part is left out, giving a bare "1j", while a negative-zero real part is
// kept inside parentheses. Whole-number parts drop their ".0", so 1 and -2 print as (1-2j), and
// the imaginary sign comes from the part itself, as in "-0j".
TEST(ValueRepr, ComplexDropsWholeNumberFractionsAndOmitsPositiveZeroReal) {
    struct Case {
        double real;
        double imag;
        const char* repr;
    } cases[] = {
        {0.0, 1.0, "1j"},
        {0.0, -2.5, "-2.5j"},
        {0.0, -0.0, "-0j"},
        {0.0, inf, "infj"},
        {0.0, nan, "nanj"},
        {-0.0, 1.0, "(-0+1j)"},
        {-0.0, -0.0, "(-0-0j)"},
        {1.0, -2.0, "(1-2j)"},
        {1.5, -0.5, "(1.5-0.5j)"},
        {nan, 0.0, "(nan+0j)"},
        {-inf, inf, "(-inf+infj)"},
        {1e16, -1e-05, "(1e+16-1e-05j)"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_repr(PyValue::complex(c.real, c.imag)), c.repr) << c.repr;
}

// One-element tuples keep the trailing comma, an empty set prints as set() since {} is the dict
// form, and sets and dicts print in the order their items were given, as {3, 1, 'b'} shows.
TEST(ValueRepr, Containers) {
    const PyValue one = PyValue::integer(1);
    struct Case {
        PyValue value;
        const char* repr;
    } cases[] = {
        {make_list({}), "[]"},
        {make_list({one, make_str("x"), PyValue::none()}), "[1, 'x', None]"},
        {make_tuple({}), "()"},
        {make_tuple({one}), "(1,)"},
        {make_tuple({one, make_tuple({one})}), "(1, (1,))"},
        {make_dict({}), "{}"},
        {make_dict({{make_str("a"), make_list({one, PyValue::floating(2.0)})}}), "{'a': [1, 2.0]}"},
        {make_dict({{PyValue::integer(2), one}, {make_tuple({}), make_set({})}}), "{2: 1, (): set()}"},
        {make_set({}), "set()"},
        {make_set({PyValue::integer(3), one, make_str("b")}), "{3, 1, 'b'}"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_repr(c.value), c.repr) << c.repr;
}

// The repr stops descending after a fixed nesting depth and writes "..." there instead of
// recursing forever.
TEST(ValueRepr, SelfContainingListPrintsFinitely) {
    const PyValue list = make_list({});
    // The list now holds a reference to itself, so its payload can only be freed once this cycle
    // is broken again.
    list.as_list().items.push_back(list);
    const std::string repr = value_repr(list);
    list.as_list().items.clear();  // break the cycle so the list is freed

    // Only '[' characters come before the marker, so its offset equals the number of nesting
    // levels printed.
    const std::size_t depth = repr.find("...");
    ASSERT_NE(depth, std::string::npos);
    // 1001 levels: the output is 1001 '[' then "..." then 1001 ']', 2005 characters in all.
    EXPECT_EQ(depth, 1001u);
    EXPECT_EQ(repr, std::string(depth, '[') + "..." + std::string(depth, ']'));
    // The borrow state is back to 0, so value_repr leaves nothing held on the list after walking
    // it.
    EXPECT_EQ(list.as_list().borrow.state(), 0);
}

// value_str gives text and fractions unquoted, the latter as n/d or as a plain integer when the
// denominator is 1, while items inside a container still use their repr.
TEST(ValueStr, TextAndFractionsArePlain) {
    struct Case {
        PyValue value;
        const char* str;
    } cases[] = {
        {make_str("a"), "a"},
        {make_str("it's\n"), "it's\n"},
        {fraction(3, 1), "3"},
        {fraction(-3, 4), "-3/4"},
        {fraction(0, 5), "0"},
        {make_list({make_str("a")}), "['a']"},
        {PyValue::floating(1e16), "1e+16"},
        {PyValue::complex(0.0, 1.0), "1j"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_str(c.value), c.str) << c.str;
}

// The numerator has 5001 digits, beyond the integer limit below, yet both forms print in full; the
// negative denominator moves its sign to the numerator.
TEST(ValueStr, FractionDigitsHaveNoLimit) {
    const mpz_class huge = power(10, 5000) + 1;
    const PyValue value = make_fraction_value(num::Rational(num::BigInteger(huge), num::BigInteger(-3)));
    EXPECT_EQ(value_str(value), "-" + huge.get_str() + "/3");
    EXPECT_EQ(value_repr(value), "Fraction(-" + huge.get_str() + ", 3)");
}

// The limit counts decimal digits: -(10^4300 - 1) and 2^14284 have 4300 digits each and convert,
// while 10^4300 has 4301 and 2^14288 has 4302, so both fail with this Value error.
TEST(BigIntText, LongIntegersFailWithTheLimitError) {
    const PyError limit{ErrorKind::Value,
                        "Exceeds the limit (4300 digits) for integer string conversion; "
                        "use sys.set_int_max_str_digits() to increase the limit"};
    const mpz_class nines = -(power(10, 4300) - 1);
    EXPECT_EQ(big_int_to_text(num::BigInteger(nines)), nines.get_str());
    EXPECT_EQ(big_int_to_text(num::BigInteger(power(2, 14284))), power(2, 14284).get_str());
    EXPECT_EQ(big_int_to_text(num::BigInteger(power(10, 4300))).error(), limit);
    EXPECT_EQ(big_int_to_text(num::BigInteger(power(2, 14288))).error(), limit);
}

// When the digits are refused, the repr falls back to the bit length of the magnitude: 10^4300
// needs 14285 bits and -2^20000 needs 20001. The list row shows the same fallback inside value_str
// of a container.
TEST(BigIntText, ReprShowsTheBitLengthOfIntegersTooLongToPrint) {
    EXPECT_EQ(value_repr(big(power(10, 4299))), power(10, 4299).get_str());
    EXPECT_EQ(value_repr(big(power(10, 4300))), "<int of 14285 bits>");
    EXPECT_EQ(value_repr(big(-power(2, 20000))), "<int of 20001 bits>");
    EXPECT_EQ(value_str(make_list({big(power(10, 4300))})), "[<int of 14285 bits>]");
}


// Integers in the int64 range stay ints, so "-0" prints 0 while "-0.0" keeps its sign as a float.
// One past INT64_MAX becomes a float, exponents too large for a double print nan, and ones too
// small give a zero with the input's sign. Strings follow str_repr's quote choice, and object keys
// keep their input order.
TEST(JsonRepr, WritesInputValuesAsScriptText) {
    struct Case {
        const char* json;
        const char* repr;
    } cases[] = {
        {R"({"a":[1,2.5,null,true]})", "{'a': [1, 2.5, None, True]}"},
        {R"({"it's":false,"b":{},"c":[]})", R"({"it's": False, 'b': {}, 'c': []})"},
        {R"("it's")", R"("it's")"},
        {R"("tab\there")", R"('tab\there')"},
        {"-0", "0"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9.223372036854776e+18"},
        {"2.50", "2.5"},
        {"1e3", "1000.0"},
        {"1E+2", "100.0"},
        {"-0.0", "-0.0"},
        {"1e16", "1e+16"},
        {"5e-324", "5e-324"},
        {"1e999", "nan"},
        {"-1e999", "nan"},
        {"0.001e312", "nan"},
        {"1e99999999999999999999999", "nan"},
        {"1e-400", "0.0"},
        {"-1e-400", "-0.0"},
        {"12345e-330", "0.0"},
        {"-1e-99999999999999999999999", "-0.0"},
    };
    for (const Case& c : cases) {
        const auto value = json::parse_json(c.json);
        // A parse failure ends the test here, since the next line dereferences the parsed value.
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(json_repr(*value), c.repr) << c.json;
    }
}

}  // namespace
}  // namespace qor::py
