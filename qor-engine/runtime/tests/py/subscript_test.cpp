/*
 * Tests the container and object operators: call_value, get_item, set_item, get_slice, op_is,
 * op_lt and op_le, op_contains, value_iter with iter_next, and op_iadd. Results go through
 * outcome(), and a local overload renders PyResult<bool> as "True", "False" or the error text.
 * Several tests rely on copies of a list or dict value sharing one payload, so changes made
 * through one copy show in the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "py/arithmetic.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "py/value_iter.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::big;
using testing::boolean;
using testing::f;
using testing::i;
using testing::list;
using testing::outcome;
using testing::s;

// Renders boolean results the way outcome() renders values, so comparison and membership checks
// read like every other expectation.
std::string outcome(const PyResult<bool>& result) {
    if (!result) return error_kind_debug(result.error());
    return *result ? "True" : "False";
}

// The function gets its arguments as a span and reads only args[0]. Calling an int instead is a
// Type error, not a crash.
TEST(Call, PassesOneArgumentAndReturnsTheResult) {
    const PyValue twice = make_function([](std::span<const PyValue> args) { return op_mul(args[0], PyValue::integer(2)); });
    EXPECT_EQ(outcome(call_value(twice, f(1.5))), "3.0");
    EXPECT_EQ(outcome(call_value(twice, s("a"))), "'aa'");
    EXPECT_EQ(outcome(call_value(twice, PyValue())), "Type(\"unsupported operand for *\")");
    EXPECT_EQ(outcome(call_value(i(1), i(1))), "Type(\"object is not callable\")");
}

// Negative indices count from the end, so -1 reads 30 and -4 is out of range. True indexes as 1. A
// big-int index is refused as unsupported and a float index is a type error. Str indices count
// characters rather than bytes, so the three-byte text has indices -2..1. Dict lookup goes by
// equality, so True and 1.0 both find key 1.
TEST(GetItem, IndexesSequencesAndLooksUpKeys) {
    const PyValue numbers = list({i(10), i(20), i(30)});
    const PyValue dict = make_dict({{i(1), s("a")}, {s("k"), s("v")}});
    const struct {
        PyValue container;
        PyValue key;
        const char* expected;
    } cases[] = {
        {numbers, i(-1), "30"},
        {numbers, i(-4), "Index"},
        {numbers, i(3), "Index"},
        {numbers, boolean(true), "20"},
        {numbers, big("18446744073709551616"), "Unsupported(\"an integer beyond 64 bits\")"},
        {numbers, f(1.0), "Type(\"an integer is required\")"},
        {make_tuple({i(1), i(2)}), i(0), "1"},
        {s("h\xc3\xa9"), i(1), "'\xc3\xa9'"},
        {s("h\xc3\xa9"), i(-2), "'h'"},
        {s("h\xc3\xa9"), i(2), "Index"},
        {dict, boolean(true), "'a'"},
        {dict, f(1.0), "'a'"},
        {dict, s("x"), "Key(\"'x'\")"},
        {i(5), i(0), "Type(\"object is not subscriptable\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(get_item(c.container, c.key)), c.expected) << value_repr(c.container);
}

// Assigning an existing dict key keeps its position, and a new key goes at the end.
TEST(SetItem, ReplacesInPlaceOrAppends) {
    const PyValue dict = make_dict({{s("a"), i(1)}, {s("b"), i(2)}});
    ASSERT_TRUE(set_item(dict, s("a"), i(10)));
    ASSERT_TRUE(set_item(dict, s("c"), i(3)));
    EXPECT_EQ(value_repr(dict), "{'a': 10, 'b': 2, 'c': 3}");
    // The stored key stays as it was when an equal key assigns.
    const PyValue numbered = make_dict({{i(1), s("x")}});
    // True equals the stored key 1, so the value changes but the key stays 1.
    ASSERT_TRUE(set_item(numbered, boolean(true), s("y")));
    EXPECT_EQ(value_repr(numbered), "{1: 'y'}");

    const PyValue items = list({i(1), i(2)});
    ASSERT_TRUE(set_item(items, i(-1), s("z")));
    EXPECT_EQ(value_repr(items), "[1, 'z']");
    // Index 2 is past the end of the two-item list. It raises Index without appending, and the
    // list is left as it was.
    EXPECT_EQ(set_item(items, i(2), i(0)).error().kind, ErrorKind::Index);
    EXPECT_EQ(value_repr(items), "[1, 'z']");
    EXPECT_EQ(set_item(make_tuple({i(1)}), i(0), i(2)).error(),
              (PyError{ErrorKind::Type, "object does not support item assignment"}));
}

// get_slice clamps out-of-range bounds and gives an empty result when start is past stop. Str and
// tuple slices keep their kind, while a dict slices its keys into a list. Str bounds count
// characters.
TEST(Slice, ClampsBoundsAndKeepsTheKind) {
    const PyValue three = list({i(1), i(2), i(3)});
    EXPECT_EQ(outcome(get_slice(s("abcdef"), 1, -1)), "'bcde'");
    EXPECT_EQ(outcome(get_slice(three, 5, std::nullopt)), "[]");
    EXPECT_EQ(outcome(get_slice(three, -10, 2)), "[1, 2]");
    EXPECT_EQ(outcome(get_slice(three, 2, 1)), "[]");
    EXPECT_EQ(outcome(get_slice(make_tuple({i(1), i(2)}), std::nullopt, 1)), "(1,)");
    EXPECT_EQ(outcome(get_slice(make_dict({{s("a"), i(1)}, {s("b"), i(2)}}), 1, std::nullopt)), "['b']");
    EXPECT_EQ(outcome(get_slice(s("h\xc3\xa9llo"), 1, 3)), "'\xc3\xa9l'");
    EXPECT_EQ(outcome(get_slice(i(1), 0, 1)), "Type(\"object is not iterable\")");
}

// op_is treats equal ints as identical only within -5..256. Shared payloads are identical, and so
// are None and each bool. A float value is not identical even to itself, and True is not the int
// 1.
TEST(Identity, OnlySmallIntsAndSharedPayloads) {
    const PyValue items = list({});
    const PyValue nan_float = f(0.5);
    EXPECT_FALSE(op_is(i(257), i(257)));
    EXPECT_TRUE(op_is(i(256), i(256)));
    EXPECT_TRUE(op_is(i(-5), i(-5)));
    EXPECT_FALSE(op_is(i(-6), i(-6)));
    EXPECT_FALSE(op_is(nan_float, nan_float));
    EXPECT_TRUE(op_is(items, items));
    EXPECT_FALSE(op_is(items, list({})));
    EXPECT_TRUE(op_is(PyValue(), PyValue()));
    EXPECT_TRUE(op_is(boolean(false), boolean(false)));
    EXPECT_FALSE(op_is(boolean(true), i(1)));
}

// Set ordering is by subset, so {1, 2} < {2, 1} is false while <= is true, and a set against a
// list is a type error. NaN compares false both ways. A big int is compared exactly against a
// double, so 2**64 + 1 is above 2**64.0.
TEST(Comparison, SetsNumbersAndOtherKinds) {
    const double nan = std::nan("");
    const PyValue set12 = make_set({i(1), i(2)});
    const PyValue set21 = make_set({i(2), i(1)});
    const PyValue set1 = make_set({i(1)});
    const auto lt = [](const PyValue& a, const PyValue& b) { return outcome(op_lt(a, b)); };
    const auto le = [](const PyValue& a, const PyValue& b) { return outcome(op_le(a, b)); };
    EXPECT_EQ(lt(set12, set21), "False");
    EXPECT_EQ(le(set12, set21), "True");
    EXPECT_EQ(lt(set1, set12), "True");
    EXPECT_EQ(lt(set1, list({i(1)})), "Type(\"unsupported operand for <\")");
    EXPECT_EQ(le(list({i(1)}), set1), "Type(\"unsupported operand for <=\")");
    EXPECT_EQ(lt(i(1), f(1.5)), "True");
    EXPECT_EQ(lt(f(nan), i(1)), "False");
    EXPECT_EQ(le(i(1), f(nan)), "False");
    // Exact against big ints: 2**64 + 1 is above the double 2**64.
    EXPECT_EQ(lt(f(18446744073709551616.0), big("18446744073709551617")), "True");
    EXPECT_EQ(le(big("18446744073709551617"), f(18446744073709551616.0)), "False");
    // A big int against NaN is false, as a machine int is.
    EXPECT_EQ(lt(big("18446744073709551617"), f(nan)), "False");
    EXPECT_EQ(le(f(nan), big("18446744073709551617")), "False");
    EXPECT_EQ(lt(s("a"), s("b")), "True");
    EXPECT_EQ(le(s("b"), s("b")), "True");
    EXPECT_EQ(lt(s("a"), i(1)), "Type(\"'<' not supported\")");
    EXPECT_EQ(le(list({i(1), i(2)}), list({i(1), i(2)})), "True");
}

TEST(Membership, TextsKeysAndItems) {
    const auto in = [](const PyValue& item, const PyValue& container) {
        return outcome(op_contains(container, item));
    };
    EXPECT_EQ(in(s(""), s("abc")), "True");
    EXPECT_EQ(in(s("bc"), s("abc")), "True");
    EXPECT_EQ(in(i(1), s("abc")), "Type(\"a str is required\")");
    EXPECT_EQ(in(boolean(true), make_dict({{i(1), i(0)}})), "True");
    EXPECT_EQ(in(i(0), make_dict({{i(1), i(0)}})), "False");
    EXPECT_EQ(in(f(2.0), list({i(1), i(2)})), "True");
    EXPECT_EQ(in(i(3), make_tuple({i(1), i(2)})), "False");
    EXPECT_EQ(in(i(1), i(1)), "Type(\"object is not iterable\")");
}

// The list iterator reads the live list, so 10 and 20, appended while the loop runs, are visited
// after 1 and 2. Appending stops once two items are seen, which lets the loop end.
TEST(Iteration, ListsAreWalkedLiveOthersAsTheyWere) {
    const PyValue items = list({i(1), i(2)});
    ValueIter loop = value_iter(items).value();
    std::vector<std::int64_t> seen;
    while (auto item = iter_next(loop)) {
        seen.push_back(item->as_int());
        if (seen.size() <= 2) items.as_list().items.push_back(i(item->as_int() * 10));
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 10, 20}));
    // An exhausted iterator keeps returning nothing.
    EXPECT_FALSE(iter_next(loop));

    const PyValue dict = make_dict({{s("a"), i(1)}});
    // A dict iterator walks the keys as they were when it was made, so "b", added afterwards, is
    // never seen.
    ValueIter keys = value_iter(dict).value();
    ASSERT_TRUE(set_item(dict, s("b"), i(2)));
    EXPECT_EQ(iter_next(keys)->as_str(), "a");
    EXPECT_FALSE(iter_next(keys));
    EXPECT_EQ(value_iter(i(3)).error(), (PyError{ErrorKind::Type, "object is not iterable"}));
}

// On a list, += extends in place and returns the same payload, so every copy sees the new items.
// Adding a list to itself gives [1, 1] and does not loop forever. On a tuple it builds a new tuple
// and leaves the original as it was.
TEST(InPlaceAddition, ExtendsListsForEveryHolder) {
    const PyValue items = list({i(1)});
    const PyValue holder = items;
    const PyValue result = op_iadd(items, items).value();
    EXPECT_EQ(result.shared_payload(), items.shared_payload());
    EXPECT_EQ(value_repr(holder), "[1, 1]");
    ASSERT_TRUE(op_iadd(items, make_tuple({i(2)})));
    EXPECT_EQ(value_repr(holder), "[1, 1, 2]");

    const PyValue tuple = make_tuple({i(1)});
    EXPECT_EQ(outcome(op_iadd(tuple, make_tuple({i(2)}))), "(1, 2)");
    EXPECT_EQ(value_repr(tuple), "(1,)");
}

}  // namespace
}  // namespace qor::py
