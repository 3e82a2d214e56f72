/*
 * Tests the core value model: truthiness for each kind, conversion to a machine integer, the
 * normal form that keeps int64-sized integers out of the big kind, runtime type names,
 * reference-counted sharing of heap payloads, constructor order, the moved-from state and the
 * debug text of errors. The sharing tests read shared_payload()->reference_count() to show that
 * copies and captures share one payload and that destroying a container or function drops exactly
 * the references it held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "num/big_integer.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "py/value.h"

namespace qor::py {
namespace {

// Parses decimal text and dereferences the result without a check, so the digits given must be
// valid.
PyValue big(const char* digits) { return int_from_big(*num::BigInteger::from_decimal(digits)); }

// Only zero values and empty containers are false: NaN is true, -0.0 is false, and a complex is
// true when either part is nonzero or NaN. A list holding a single 0 is true because only its
// length counts, and a function value is always true.
TEST(Truthiness, FollowsPythonByKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PyValue identity = make_function([](std::span<const PyValue> args) -> PyResult<PyValue> { return args[0]; });
    struct Case {
        const char* name;
        PyValue value;
        bool truth;
    } cases[] = {
        {"None", PyValue::none(), false},
        {"True", PyValue::boolean(true), true},
        {"False", PyValue::boolean(false), false},
        {"0", PyValue::integer(0), false},
        {"-3", PyValue::integer(-3), true},
        {"2**64", big("18446744073709551616"), true},
        {"nan", PyValue::floating(nan), true},
        {"-0.0", PyValue::floating(-0.0), false},
        {"0.5", PyValue::floating(0.5), true},
        {"0j", PyValue::complex(0.0, 0.0), false},
        {"complex(0, nan)", PyValue::complex(0.0, nan), true},
        {"complex(nan, 0)", PyValue::complex(nan, 0.0), true},
        {"Fraction(0, 1)", make_fraction_value(num::Rational()), false},
        {"Fraction(1, 3)", make_fraction_value(num::Rational(num::BigInteger(1), num::BigInteger(3))), true},
        {"''", make_str(""), false},
        {"'a'", make_str("a"), true},
        {"[]", make_list({}), false},
        {"[0]", make_list({PyValue::integer(0)}), true},
        {"()", make_tuple({}), false},
        {"{}", make_dict({}), false},
        {"set()", make_set({}), false},
        {"{None}", make_set({PyValue::none()}), true},
        {"function", identity, true},
    };
    for (const Case& c : cases) EXPECT_EQ(truth_value(c.value), c.truth) << c.name;
}

// bool converts as 0 or 1 and Int as itself; any other kind fails.
TEST(MachineInt, AcceptsOnlyBoolAndInt) {
    EXPECT_EQ(to_machine_int(PyValue::boolean(true)), 1);
    EXPECT_EQ(to_machine_int(PyValue::integer(-5)), -5);
    // A BigInt outside int64 fails as Unsupported rather than as a type error, one past INT64_MIN
    // here.
    EXPECT_EQ(to_machine_int(big("-9223372036854775809")).error(),
              (PyError{ErrorKind::Unsupported, "an integer beyond 64 bits"}));
    EXPECT_EQ(to_machine_int(PyValue::floating(1.0)).error(), (PyError{ErrorKind::Type, "an integer is required"}));
    EXPECT_EQ(to_machine_int(make_str("1")).error().kind, ErrorKind::Type);
}

// int_from_big gives Kind::Int exactly when the value fits int64, so the boundaries stay Int and
// one past either end is BigInt; both kinds report the type name "int".
TEST(Integers, AreKeptInNormalForm) {
    EXPECT_TRUE(big("9223372036854775807").is(Kind::Int));
    EXPECT_TRUE(big("-9223372036854775808").is(Kind::Int));
    EXPECT_TRUE(big("9223372036854775808").is(Kind::BigInt));
    EXPECT_TRUE(big("-9223372036854775809").is(Kind::BigInt));
    EXPECT_EQ(type_name(big("9223372036854775808")), "int");
    EXPECT_EQ(type_name(PyValue::integer(1)), "int");
}

TEST(Kinds, HaveTheirRuntimeTypeNames) {
    const std::pair<Kind, std::string_view> names[] = {
        {Kind::None, "NoneType"}, {Kind::Fraction, "Fraction"}, {Kind::Set, "set"},    {Kind::Pattern, "re.Pattern"},
        {Kind::Match, "re.Match"}, {Kind::Expr, "Expr"},         {Kind::Poly, "Poly"}, {Kind::Mpf, "mpf"},
    };
    for (const auto& [kind, name] : names) EXPECT_EQ(type_name(kind), name);
}

// clone_value shares the list payload rather than copying items, so the item pushed through a
// third copy is seen through the original.
TEST(Sharing, CopiesOfAListSeeOneList) {
    PyValue list = make_list({PyValue::integer(1)});
    PyValue copy = clone_value(list);
    {
        PyValue third = copy;
        third.as_list().items.push_back(PyValue::integer(2));
    }
    ASSERT_EQ(list.as_list().items.size(), 2u);
    EXPECT_EQ(list.as_list().items[1].as_int(), 2);
    EXPECT_EQ(list.shared_payload(), copy.shared_payload());
    // The count is 2, for list and copy, because third released its reference when its scope
    // ended.
    EXPECT_EQ(list.shared_payload()->reference_count(), 2u);
}

TEST(Sharing, ReleasingTheLastReferenceReleasesWhatItHolds) {
    PyValue inner = make_str("kept");
    {
        PyValue outer = make_tuple({inner, make_dict({{inner, inner}})});
        // Four references: inner itself, the tuple's first item, and the dict's key and value.
        EXPECT_EQ(inner.shared_payload()->reference_count(), 4u);
    }
    // Destroying outer released its tuple, which released the dict and every reference it held to
    // inner.
    EXPECT_EQ(inner.shared_payload()->reference_count(), 1u);
}

TEST(Sharing, FunctionReleasesItsCapturedState) {
    PyValue captured = make_list({});
    {
        // The lambda captures the list by value, so the function payload holds one reference to
        // it.
        PyValue function = make_function([captured](std::span<const PyValue>) -> PyResult<PyValue> { return captured; });
        EXPECT_EQ(captured.shared_payload()->reference_count(), 2u);
        PyValue result = function.as_function().call({}).value();
        // The call returns the captured value itself, not a copy: both point to the same payload.
        EXPECT_EQ(result.shared_payload(), captured.shared_payload());
    }
    // Back to 1: the function and the result were both destroyed at the end of the scope.
    EXPECT_EQ(captured.shared_payload()->reference_count(), 1u);
}

// Tuple items and dict pairs are stored in argument order, with no sorting, and make_float_list
// turns each double into a Float item.
TEST(Constructors, KeepTheGivenOrder) {
    PyValue tuple = make_tuple({PyValue::integer(3), PyValue::integer(1), PyValue::integer(2)});
    EXPECT_EQ(tuple.as_tuple().items[0].as_int(), 3);
    EXPECT_EQ(tuple.as_tuple().items[2].as_int(), 2);
    PyValue dict = make_dict({{make_str("b"), PyValue::integer(1)}, {make_str("a"), PyValue::integer(2)}});
    EXPECT_EQ(dict.as_dict().pairs[0].first.as_str(), "b");
    const double numbers[] = {1.5, -2.0};
    PyValue floats = make_float_list(numbers);
    ASSERT_EQ(floats.as_list().items.size(), 2u);
    EXPECT_TRUE(floats.as_list().items[1].is(Kind::Float));
    EXPECT_EQ(floats.as_list().items[1].as_float(), -2.0);
}

// A moved-from PyValue is None, not an empty string or any other left-over value.
TEST(Values, MoveLeavesNone) {
    PyValue text = make_str("x");
    PyValue moved = std::move(text);
    EXPECT_TRUE(text.is_none());  // NOLINT(bugprone-use-after-move): the moved-from state is part of the contract
    EXPECT_EQ(moved.as_str(), "x");
}

TEST(ErrorDebugText, NamesTheKindAndQuotesTheMessage) {
    const std::pair<PyError, std::string> cases[] = {
        {{ErrorKind::ZeroDivision, ""}, "ZeroDivision"},
        {{ErrorKind::Overflow, ""}, "Overflow"},
        {{ErrorKind::Index, ""}, "Index"},
        {{ErrorKind::Value, "x"}, "Value(\"x\")"},
        {{ErrorKind::Unsupported, "work limit"}, "Unsupported(\"work limit\")"},
        {{ErrorKind::Key, "'a\"b'"}, "Key(\"'a\\\"b'\")"},
        {{ErrorKind::Other, "re.error: a\\b\nc\x01"}, "Other(\"re.error: a\\\\b\\nc\\u{1}\")"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error_kind_debug(error), text);
}

}  // namespace
}  // namespace qor::py
