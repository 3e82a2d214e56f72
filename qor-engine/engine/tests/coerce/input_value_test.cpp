/*
 * Tests the two conversions around coercion, json_to_input from a parsed JSON value into an
 * InputValue and input_to_value from a CoercedValue into a runtime value, along with
 * CoercedValue's own accessors. JSON numbers split into integers and doubles, strings become text,
 * and every other JSON kind stays JSON. Each coerced form maps to one runtime kind, and an error
 * maps to None.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "coerce/coerced_value.h"
#include "coerce/input_value.h"
#include "json/json.h"
#include "py/kind.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "py/value.h"

namespace qor::coerce {
namespace {

using py::Kind;
using py::PyValue;
using py::value_repr;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

// A number text with no point or exponent stays an integer only if it fits int64; one past either
// end becomes the nearest double. Texts with a point or exponent become doubles: 1e-400 underflows
// to 0.0, and both 1e999 and -1e999 give NaN rather than an infinity.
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

// Numbers stay floats even when whole (3.0), and integers stay Int. Vectors, matrices and edge
// lists all become lists. Ragged and empty matrix rows pass through unchanged, since no shape is
// checked at this step.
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
    // shared_payload exposes the storage behind each row. Equal contents must still sit in two
    // payloads, or a change through one row would show in the other.
    const PyValue matrix = input_to_value(CoercedValue::matrix({{1.0}, {1.0}}));
    const std::vector<PyValue>& rows = matrix.as_list().items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].shared_payload(), rows[1].shared_payload());
}

// Each factory sets the kind that its accessors check, and reading under another kind throws
// std::bad_variant_access. An error form is unequal to a text holding the same message.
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
    EXPECT_NE(failure, CoercedValue::text("bad input"));
    EXPECT_THROW((void)failure.as_text(), std::bad_variant_access);
    EXPECT_THROW((void)CoercedValue::integer(1).as_number(), std::bad_variant_access);
}

}  // namespace
}  // namespace qor::coerce
