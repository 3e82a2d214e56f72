/*
 * Tests the bridge between Python values and JSON. It checks how doubles are written as JSON
 * number text, how value_to_json maps every value kind (null for values with no JSON form, a digit
 * limit, a depth limit), how json_to_input classifies parsed JSON, and how input_to_value turns
 * each CoercedValue form into a Python value. The local helpers build big ints, fractions and
 * strings, and json_of composes value_to_json with write_json. Expected texts double as failure
 * messages, so a failing row names itself.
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

#include "coerce/coerced_value.h"
#include "json/json.h"
#include "num/big_integer.h"
#include "num/decimal_literal.h"
#include "num/rational.h"
#include "py/function.h"
#include "py/json_bridge.h"
#include "py/objects.h"
#include "py/pending_payloads.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pympf/mpf_float.h"
#include "pyre/match.h"
#include "pyre/pattern.h"

namespace qor::py {
namespace {

using coerce::CoercedValue;
using coerce::Edge;

// Infinities and NaN are inputs that have no JSON number, so they show where the bridge has to
// fall back to null or nullopt.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The int64 bounds mark where a JSON integer text stops reading back as an integer:
// 9223372036854775807 stays an integer, and one more becomes a float.
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

// Gives the exact value of base ** exponent as a GMP integer, for sizes far past int64 such as 10
// ** 4300 or 2 ** 100000.
mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// Makes a Python int through int_from_big; the tests pass it values beyond int64, so these are the
// big-integer path.
PyValue big(mpz_class value) { return int_from_big(num::BigInteger(std::move(value))); }

// Makes a Fraction value; the tests use it to check rounding to a double, including overflow and
// underflow.
PyValue fraction(mpz_class numerator, mpz_class denominator) {
    return make_fraction_value(num::Rational(num::BigInteger(std::move(numerator)), num::BigInteger(std::move(denominator))));
}

PyValue str(const char* text) { return make_str(text); }

// Gives compact JSON text with no spaces, which is how the expected strings are written.
std::string json_of(const PyValue& value) { return json::write_json(value_to_json(value)); }

// Whole values keep a trailing ".0", and -0.0 loses its sign. Exponent form starts below 1e-5
// (9.5e-6) and at 1e16. Exponents have no leading zeros, and positive ones carry a "+".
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
    for (const Case& c : cases) EXPECT_EQ(json_number_text(c.x), c.text) << c.text;
    // NaN and the infinities have no JSON number, so the answer is nullopt, not text.
    for (double x : {nan, -nan, inf, -inf}) EXPECT_EQ(json_number_text(x), std::nullopt) << x;
}

// Every finite double's text is a JSON number that reads back as the same double, fixed
// exactly when the leading digit's exponent lies in -5..15.
TEST(JsonNumberText, RoundTripsRandomDoubles) {
    // A fixed seed makes the same doubles come up on every run, so a failure can be reproduced.
    std::mt19937_64 bits(20240611);
    int checked = 0;
    while (checked < 200000) {
        // Reinterpreting 64 random bits reaches every exponent, subnormals included, with the same
        // odds.
        const double x = std::bit_cast<double>(bits());
        // NaN and infinity bit patterns are skipped without being counted, so exactly 200000
        // finite doubles are checked.
        if (!std::isfinite(x)) continue;
        ++checked;
        const std::optional<std::string> text = json_number_text(x);
        ASSERT_TRUE(text) << x;
        ASSERT_TRUE(json::is_json_number_text(*text)) << *text;
        const std::optional<double> back = num::read_decimal_literal(*text);
        ASSERT_TRUE(back) << *text;
        // x + 0.0 turns -0.0 into +0.0, which matches the signless text "0.0". Every other value
        // must read back bit for bit.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x + 0.0)) << *text;
        const double magnitude = std::fabs(x);
        // Fixed form is used for zero or 1e-5 <= |x| < 1e16. For example, 9.5e-6 falls below and
        // gets an exponent, while 9999999999999998.0 falls inside.
        const bool fixed = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
        ASSERT_EQ(text->find('e') == std::string::npos, fixed) << *text;
    }
}

TEST(ValueToJson, Scalars) {
    // Pattern, match and function values have no JSON form; each is expected to become null.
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
    // Fractions and mpf values go through a double. 1/3 gives the double's shortest digits,
    // 10**400/3 overflows to null, and -1/10**400 underflows to -0.0, written 0.0. A complex
    // number becomes a re/im object whose parts follow the float rules, with NaN as null.
    for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.json) << value_repr(c.value);
}

// Integers print with the same 4300-digit limit as str(): the longest printable one
// comes out digit for digit, one digit more gives null.
TEST(ValueToJson, IntegerDigitLimit) {
    // 10**4300 - 1 has exactly 4300 digits, the most allowed, and 10**4299 has 4300 too. 10**4300
    // has 4301 digits and gives null, with either sign.
    const mpz_class longest = power(10, 4300) - 1;
    EXPECT_EQ(json_of(big(longest)), longest.get_str());
    EXPECT_EQ(json_of(big(-longest)), "-" + longest.get_str());
    EXPECT_EQ(json_of(big(power(10, 4299))), power(10, 4299).get_str());
    EXPECT_EQ(json_of(big(power(10, 4300))), "null");
    EXPECT_EQ(json_of(big(-power(10, 4300))), "null");
    // 2**100000 has 30103 digits, far past the limit.
    EXPECT_EQ(json_of(big(power(2, 100000))), "null");
}

// Tuples, lists and sets all become arrays. The set is expected to keep the order its items were
// given in (3, "a", None). A NaN inside a tuple still becomes null.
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

// Each key becomes its Python str() text: True, None, the tuple's repr, 1/2 for a Fraction. A
// float key uses str's 1e-05, not the JSON number form 0.00001.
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
    // nested(k) builds k lists, each holding the next, with the innermost empty, so its JSON opens
    // with k brackets; nested(3) gives [[[]]].
    const auto nested = [](std::size_t levels) {
        PyValue value = make_list({});
        for (std::size_t i = 1; i < levels; ++i) value = make_list({value});
        return value;
    };
    const std::string deepest(json::max_depth, '[');
    const std::string closing(json::max_depth, ']');
    // Exactly max_depth levels still print whole. One level more puts null where the innermost
    // list would be, keeping the text within what parse_json accepts.
    EXPECT_EQ(json_of(nested(json::max_depth)), deepest + closing);
    EXPECT_EQ(json_of(nested(json::max_depth + 1)), deepest + "null" + closing);

    // A list that contains itself would make an unbounded writer recurse forever; the depth cut
    // ends it.
    PyValue cycle = make_list({PyValue::integer(1)});
    cycle.as_list().items.push_back(cycle);
    const std::string text = json_of(cycle);
    cycle.as_list().items.clear();  // break the cycle so the list is freed
    const json::ParseResult read = json::parse_json(text);
    ASSERT_TRUE(read) << read.error().message;
    std::size_t levels = 0;
    // Follows each array's last item downward. Every level must be [1, next], and the walk stops
    // at the null that replaces the list past the limit.
    for (const json::JsonValue* level = &*read; level->is_array(); level = &level->items().back()) {
        ASSERT_EQ(level->items().size(), 2u);
        EXPECT_EQ(level->items().front(), json::JsonValue::from_int(1));
        ++levels;
    }
    // The cycle unrolls exactly max_depth times before the cut.
    EXPECT_EQ(levels, json::max_depth);
}

// An integer text within int64 becomes an integer. A text outside that range, or one with a
// fraction or an exponent, becomes a float. -9223372036854775809 rounds to -2**63 as a float,
// 1e-400 underflows to 0.0, and 1e999 is expected to come out as NaN, not infinity.
TEST(JsonToInput, Numbers) {
    using K = InputValue::Kind;
    struct Case {
        const char* json;
        K kind;
        std::int64_t integer;
        double number;  // for floats; NaN expects NaN
    } cases[] = {
        {"5", K::integer, 5, 0},
        {"-0", K::integer, 0, 0},
        {"9223372036854775807", K::integer, i64_max, 0},
        {"-9223372036854775808", K::integer, i64_min, 0},
        {"9223372036854775808", K::floating, 0, 9223372036854775808.0},
        {"-9223372036854775809", K::floating, 0, -9223372036854775808.0},
        {"123456789012345678901234567890", K::floating, 0, 1.2345678901234568e29},
        {"5.0", K::floating, 0, 5.0},
        {"1e3", K::floating, 0, 1000.0},
        {"1E+2", K::floating, 0, 100.0},
        {"0.1", K::floating, 0, 0.1},
        {"-2.5e-7", K::floating, 0, -2.5e-7},
        {"1e-400", K::floating, 0, 0.0},
        {"1e999", K::floating, 0, nan},
        {"-1e999", K::floating, 0, nan},
    };
    for (const Case& c : cases) {
        const json::ParseResult read = json::parse_json(c.json);
        ASSERT_TRUE(read) << c.json;
        const InputValue input = json_to_input(*read);
        ASSERT_EQ(input.kind(), c.kind) << c.json;
        if (c.kind == K::integer) {
            EXPECT_EQ(input.as_integer(), c.integer) << c.json;
        } else if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(input.as_float())) << c.json;
        } else {
            EXPECT_EQ(input.as_float(), c.number) << c.json;
        }
    }
    // The sign of a zero survives a float text; an integer zero has none.
    EXPECT_TRUE(std::signbit(json_to_input(json::JsonValue::number_text("-0.0")).as_float()));
    EXPECT_EQ(json_to_input(json::JsonValue::number_text("-0")).as_integer(), 0);
}

// A JSON string becomes text; every other non-number stays a JSON value. Writing it back gives the
// source unchanged, so key order (b before a) and the written digits of 2.50 are both kept.
TEST(JsonToInput, OtherKinds) {
    const InputValue text = json_to_input(json::JsonValue::from_string("a \"b\""));
    ASSERT_EQ(text.kind(), InputValue::Kind::text);
    EXPECT_EQ(text.as_text(), "a \"b\"");
    for (const char* source : {"null", "true", "false", "[]", R"([1,"x",[2.50]])", "{}", R"({"b":1,"a":{"c":null}})"}) {
        const json::ParseResult read = json::parse_json(source);
        ASSERT_TRUE(read) << source;
        const InputValue input = json_to_input(*read);
        ASSERT_EQ(input.kind(), InputValue::Kind::json) << source;
        EXPECT_EQ(json::write_json(input.as_json()), source);
    }
}

// Numbers always become floats, even when whole (3.0), and integers become Int. Vectors become
// lists of floats and matrices lists of row lists. Edges become tuples that drop the weight when
// it is absent, and an error becomes None.
TEST(InputToValue, EveryCoercedForm) {
    struct Case {
        CoercedValue input;
        Kind kind;
        const char* repr;
    } cases[] = {
        {CoercedValue::number(2.5), Kind::Float, "2.5"},
        {CoercedValue::number(-0.0), Kind::Float, "-0.0"},
        {CoercedValue::number(3.0), Kind::Float, "3.0"},
        {CoercedValue::integer(i64_min), Kind::Int, "-9223372036854775808"},
        {CoercedValue::integer(3), Kind::Int, "3"},
        {CoercedValue::text("choice b"), Kind::Str, "'choice b'"},
        {CoercedValue::text(""), Kind::Str, "''"},
        {CoercedValue::boolean(true), Kind::Bool, "True"},
        {CoercedValue::boolean(false), Kind::Bool, "False"},
        {CoercedValue::vector({1.0, -2.5, 1e16}), Kind::List, "[1.0, -2.5, 1e+16]"},
        {CoercedValue::vector({}), Kind::List, "[]"},
        {CoercedValue::matrix({{1.0, 2.0}, {3.0}, {}}), Kind::List, "[[1.0, 2.0], [3.0], []]"},
        {CoercedValue::matrix({}), Kind::List, "[]"},
        {CoercedValue::edges({{"A", "B", 2.5}, {"B", "C", std::nullopt}, {"C", "A", 0.0}}), Kind::List,
         "[('A', 'B', 2.5), ('B', 'C'), ('C', 'A', 0.0)]"},
        {CoercedValue::edges({}), Kind::List, "[]"},
        {CoercedValue::error("not a number"), Kind::None, "None"},
    };
    for (const Case& c : cases) {
        const PyValue value = input_to_value(c.input);
        EXPECT_EQ(value.kind(), c.kind) << c.repr;
        EXPECT_EQ(value_repr(value), c.repr);
    }
}

// The rows of a matrix are separate lists: changing one leaves the others alone.
TEST(InputToValue, MatrixRowsAreDistinctLists) {
    // The rows are equal on purpose: identical contents must still get separate list payloads.
    const PyValue matrix = input_to_value(CoercedValue::matrix({{1.0}, {1.0}}));
    const std::vector<PyValue>& rows = matrix.as_list().items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].shared_payload(), rows[1].shared_payload());
}

// Each factory's value reports its own kind. Reading it as another kind throws
// std::bad_variant_access, as std::get does.
TEST(CoercedValue, EachFormReadsBackUnderItsKind) {
    using K = CoercedValue::Kind;
    EXPECT_EQ(CoercedValue::number(1.5).kind(), K::number);
    EXPECT_EQ(CoercedValue::integer(-7).as_integer(), -7);
    EXPECT_EQ(CoercedValue::text("x").kind(), K::text);
    EXPECT_EQ(CoercedValue::boolean(true).kind(), K::boolean);
    EXPECT_EQ(CoercedValue::vector({1.0}).kind(), K::vector);
    EXPECT_EQ(CoercedValue::matrix({{1.0}}).kind(), K::matrix);
    const CoercedValue edges = CoercedValue::edges({{"a", "b", std::nullopt}});
    EXPECT_EQ(edges.kind(), K::edges);
    EXPECT_EQ(edges.as_edges().front(), (Edge{"a", "b", std::nullopt}));

    const CoercedValue failure = CoercedValue::error("bad input");
    EXPECT_EQ(failure.kind(), K::error);
    EXPECT_TRUE(failure.is_error());
    EXPECT_EQ(failure.error_message(), "bad input");
    // An error and a text with the same message compare unequal, so the kind is part of equality.
    EXPECT_NE(failure, CoercedValue::text("bad input"));
    EXPECT_THROW((void)failure.as_text(), std::bad_variant_access);
    EXPECT_THROW((void)CoercedValue::integer(1).as_number(), std::bad_variant_access);
}

}  // namespace
}  // namespace qor::py
