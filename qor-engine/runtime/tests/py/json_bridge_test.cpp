/*
 * Checks how runtime values are turned into JSON text. It covers json_number_text's layout of
 * doubles, then value_to_json written out by json::write_json for scalars, big integers,
 * containers, dict keys, and deep or cyclic nesting. The small builders power, big, fraction and
 * str make each operand fit in one table row. json_of chains value_to_json into write_json, so
 * every expectation is the finished text, including the writer's quoting and escaping. The random
 * test pairs json_number_text with json::is_json_number_text and num::read_decimal_literal, and
 * the nesting test reads its output back with json::parse_json.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "json/json.h"
#include "num/big_integer.h"
#include "num/decimal_literal.h"
#include "num/rational.h"
#include "py/function.h"
#include "py/json_bridge.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pympf/mpf_float.h"
#include "pyre/match.h"
#include "pyre/pattern.h"

namespace qor::py {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

// Computes base**exponent exactly with GMP's mpz_ui_pow_ui, so operands such as 10**4300 or
// 2**100000 need no literal.
mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// Wraps a GMP integer as a runtime int through num::BigInteger, for values such as i64_max + 1
// that a machine int cannot hold.
PyValue big(mpz_class value) { return int_from_big(num::BigInteger(std::move(value))); }

// Builds a Fraction value from two GMP integers, so a case can use parts like power(10, 400) that
// are far beyond int64.
PyValue fraction(mpz_class numerator, mpz_class denominator) {
    return make_fraction_value(num::Rational(num::BigInteger(std::move(numerator)), num::BigInteger(std::move(denominator))));
}

PyValue str(const char* text) { return make_str(text); }

// Every case compares this full text rather than the json::JsonValue tree, so the writer's number
// layout and string escaping are checked too.
std::string json_of(const PyValue& value) { return json::write_json(value_to_json(value)); }

// In fixed layout a whole number keeps one fractional digit ("100.0") and -0.0 loses its sign. In
// exponent layout "+" is written for positive exponents and the exponent has no leading zeros. The
// switch shows at both ends: 1e-5 is fixed but 9.5e-6 is not, and 9999999999999998.0 is fixed but
// 1e16 is not.
TEST(JsonNumberText, LaysOutShortestDigits) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {1.0, "1.0"},
        {-1.0, "-1.0"},
        {0.1, "0.1"},
        {12.5, "12.5"},
        {100.0, "100.0"},
        {123.456, "123.456"},
        {0.0123, "0.0123"},
        {1e-5, "0.00001"},
        {-1.2345e-5, "-0.000012345"},
        {9.5e-6, "9.5e-6"},
        {1e-6, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {123456789012345.6, "123456789012345.6"},
        {1e16, "1e+16"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {-2.5e100, "-2.5e+100"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    // The expected text is streamed as the failure message, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(json_number_text(c.x), c.text) << c.text;
    // NaN of either sign and both infinities have no JSON number form, so the function returns
    // nullopt rather than some text.
    for (double x : {nan, -nan, inf, -inf}) EXPECT_EQ(json_number_text(x), std::nullopt) << x;
}

// Every finite double's text is a JSON number that reads back as the same double, fixed
// exactly when the leading digit's exponent lies in -5..15.
TEST(JsonNumberText, RoundTripsRandomDoubles) {
    // A fixed seed draws the same doubles on every run, so any failing value can be reproduced.
    std::mt19937_64 bits(20240611);
    int checked = 0;
    while (checked < 200000) {
        // Reinterpreting raw 64-bit patterns spreads the samples over every exponent, including
        // subnormals, instead of over a range of values.
        const double x = std::bit_cast<double>(bits());
        // Infinity and NaN patterns are skipped before the counter moves, so exactly 200000 finite
        // doubles are checked.
        if (!std::isfinite(x)) continue;
        ++checked;
        const std::optional<std::string> text = json_number_text(x);
        ASSERT_TRUE(text) << x;
        ASSERT_TRUE(json::is_json_number_text(*text)) << *text;
        const std::optional<double> back = num::read_decimal_literal(*text);
        ASSERT_TRUE(back) << *text;
        // Comparing with x + 0.0 maps -0.0 to +0.0 and leaves every other double unchanged. That
        // matches the sign-free "0.0" text, while the bitwise compare still demands an exact round
        // trip for everything else.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x + 0.0)) << *text;
        const double magnitude = std::fabs(x);
        // For example, 0.00001 is fixed, 9.5e-6 falls below 1e-5 and needs an exponent, and 1e16
        // is the first magnitude written with one.
        const bool fixed = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
        ASSERT_EQ(text->find('e') == std::string::npos, fixed) << *text;
    }
}

// Functions, compiled patterns and match objects have no JSON form and come out as null, like
// None. Fractions and mpf values go through a double, so 10**400/3 is null and -1/10**400 rounds
// to -0.0. A complex becomes an object whose parts follow the float layout, with a NaN part
// written as null.
TEST(ValueToJson, Scalars) {
    // Compiles "a+" with no flags and searches "aa", so a real match object is in the table.
    PyValue pattern = make_pattern_value(*re_compile("a+", 0));
    PyValue match = *re_match(pattern.as_pattern(), "search", make_str("aa"), 0);
    PyValue function = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); });
    struct Case {
        PyValue value;
        std::string json;
    } cases[] = {
        {PyValue::none(), "null"},
        {function, "null"},
        {pattern, "null"},
        {match, "null"},
        {PyValue::boolean(true), "true"},
        {PyValue::boolean(false), "false"},
        {PyValue::integer(0), "0"},
        {PyValue::integer(-42), "-42"},
        {PyValue::integer(i64_max), "9223372036854775807"},
        {PyValue::integer(i64_min), "-9223372036854775808"},
        {big(mpz_class(i64_max) + 1), "9223372036854775808"},
        {big(power(2, 70)), "1180591620717411303424"},
        {big(-power(2, 70)), "-1180591620717411303424"},
        {PyValue::floating(-0.0), "0.0"},
        {PyValue::floating(1e16), "1e+16"},
        {PyValue::floating(1e-5), "0.00001"},
        {PyValue::floating(nan), "null"},
        {PyValue::floating(inf), "null"},
        {PyValue::floating(-inf), "null"},
        {PyValue::complex(1.0, nan), R"({"re":1.0,"im":null})"},
        {PyValue::complex(-0.0, -2.5e-7), R"({"re":0.0,"im":-2.5e-7})"},
        {fraction(1, 3), "0.3333333333333333"},
        {fraction(-7, 2), "-3.5"},
        {fraction(power(10, 400), 3), "null"},   // beyond the double range
        {fraction(-1, power(10, 400)), "0.0"},  // rounds to -0.0
        {make_mpf(mpf_from_double(0.1)), "0.1"},
        {make_mpf(mpf_from_double(-1e-6)), "-1e-6"},
        {make_mpf(mpf_from_double(-inf)), "null"},
        {str(""), R"("")"},
        {str("h\xc3\xa9 \"q\"\n"), "\"h\xc3\xa9 \\\"q\\\"\\n\""},
    };
    // value_repr in the message shows which value failed, since the JSON text alone can be the
    // same for different values.
    for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.json) << value_repr(c.value);
}

// Integers print with the same 4300-digit limit as str(): the longest printable one
// comes out digit for digit, one digit more gives null.
TEST(ValueToJson, IntegerDigitLimit) {
    // 10**4300 - 1 has exactly 4300 digits, the most allowed. 10**4300 has 4301 digits and gives
    // null.
    const mpz_class longest = power(10, 4300) - 1;
    EXPECT_EQ(json_of(big(longest)), longest.get_str());
    // The minus sign is not counted against the limit, so the negated longest value still prints
    // in full.
    EXPECT_EQ(json_of(big(-longest)), "-" + longest.get_str());
    EXPECT_EQ(json_of(big(power(10, 4299))), power(10, 4299).get_str());
    EXPECT_EQ(json_of(big(power(10, 4300))), "null");
    EXPECT_EQ(json_of(big(-power(10, 4300))), "null");
    // 2**100000 is far past the limit and still gives null rather than failing.
    EXPECT_EQ(json_of(big(power(2, 100000))), "null");
}

// Tuples, lists and sets all become arrays, and dicts become objects. The set case expects its
// items in the order they were given.
TEST(ValueToJson, Containers) {
    struct Case {
        PyValue value;
        const char* json;
    } cases[] = {
        {make_tuple({PyValue::integer(1), make_list({PyValue::integer(2), PyValue::integer(3)})}), "[1,[2,3]]"},
        {make_tuple({}), "[]"},
        {make_list({}), "[]"},
        {make_set({}), "[]"},
        {make_set({PyValue::integer(3), str("a"), PyValue::none()}), R"([3,"a",null])"},
        {make_dict({}), "{}"},
        {make_list({make_dict({{str("a"), make_tuple({PyValue::floating(1.5), PyValue::floating(nan)})}}),
                    make_list({make_list({})}), PyValue::complex(0.0, 1.0)}),
         R"([{"a":[1.5,null]},[[]],{"re":0.0,"im":1.0}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.json) << value_repr(c.value);
}

// Keys take the text str() gives, not the JSON number layout: 1e-5 becomes "1e-05" as a key but
// 0.00001 as a value. True, None, a tuple and a Fraction become "True", "None", "(1, 'x')" and
// "1/2".
TEST(ValueToJson, DictKeysAreTheirStrText) {
    struct Case {
        PyValue value;
        const char* json;
    } cases[] = {
        {make_dict({{PyValue::integer(1), str("a")}, {str("1"), str("b")}}), R"({"1":"b"})"},
        // The colliding key keeps the first position and takes the last value.
        {make_dict({{PyValue::integer(1), str("a")}, {PyValue::integer(2), str("c")}, {str("1"), str("b")}}),
         R"({"1":"b","2":"c"})"},
        {make_dict({{PyValue::boolean(true), PyValue::integer(1)},
                    {PyValue::none(), PyValue::integer(2)},
                    {PyValue::floating(1e16), PyValue::integer(3)},
                    {PyValue::floating(1e-5), PyValue::integer(4)},
                    {make_tuple({PyValue::integer(1), str("x")}), PyValue::integer(5)},
                    {fraction(1, 2), PyValue::integer(6)},
                    {big(power(2, 70)), PyValue::integer(7)},
                    {str("it's"), PyValue::integer(8)}}),
         R"j({"True":1,"None":2,"1e+16":3,"1e-05":4,"(1, 'x')":5,"1/2":6,"1180591620717411303424":7,"it's":8})j"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.json) << value_repr(c.value);
}

// Nesting deeper than the JSON reader accepts is cut off with null, so every answer can
// be read back and a list that holds itself still gives a finite answer.
TEST(ValueToJson, NestingStopsAtTheReaderLimit) {
    // nested(n) gives n levels of lists with an empty list innermost, so nested(1) is just [].
    const auto nested = [](std::size_t levels) {
        PyValue value = make_list({});
        for (std::size_t i = 1; i < levels; ++i) value = make_list({value});
        return value;
    };
    // json::max_depth opening brackets is the deepest text the reader accepts.
    const std::string deepest(json::max_depth, '[');
    const std::string closing(json::max_depth, ']');
    EXPECT_EQ(json_of(nested(json::max_depth)), deepest + closing);
    // With one level more, the innermost empty list would sit at depth max_depth + 1, so it is
    // replaced by null and the bracket count stays at max_depth.
    EXPECT_EQ(json_of(nested(json::max_depth + 1)), deepest + "null" + closing);

    // The list holds 1 and then itself, so converting it recurses into the same list until the
    // depth cutoff stops it.
    PyValue cycle = make_list({PyValue::integer(1)});
    cycle.as_list().items.push_back(cycle);
    const std::string text = json_of(cycle);
    cycle.as_list().items.clear();  // break the cycle so the list is freed
    // Parsing the text back shows the cutoff keeps the output within what the reader accepts.
    const json::ParseResult read = json::parse_json(text);
    ASSERT_TRUE(read) << read.error().message;
    std::size_t levels = 0;
    // The walk follows the last item down each level. Every array must be [1, <next>], and the
    // walk ends at the null that cut it off, because null is not an array.
    for (const json::JsonValue* level = &*read; level->is_array(); level = &level->items().back()) {
        ASSERT_EQ(level->items().size(), 2u);
        EXPECT_EQ(level->items().front(), json::JsonValue::from_int(1));
        ++levels;
    }
    EXPECT_EQ(levels, json::max_depth);
}

}  // namespace
}  // namespace qor::py
