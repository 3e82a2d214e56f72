/*
 * Calls call_method on lists, tuples, dicts, sets, numbers, None, strings, compiled patterns and
 * matches. Each outcome is checked as one string: the repr of the returned value or the debug text
 * of the error. Copies of a container PyValue share one payload, so a mutating call made through
 * one handle shows through every copy. The tests rely on that when they check the state with
 * value_repr after a run of calls.
 */
#include <gtest/gtest.h>

#include "methods/call_method.h"
#include "py/objects.h"
#include "pyre/pattern.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::f;
using testing::i;
using testing::list;
using testing::outcome;
using testing::s;

// Arguments default to none, so a bare name tests the zero-argument form. outcome turns a success
// and an error alike into text, so one EXPECT_EQ covers both.
std::string call(const PyValue& receiver, std::string_view name, std::vector<PyValue> arguments = {}) {
    return outcome(call_method(receiver, name, arguments));
}

// Of these receivers only the set puts its type name before the dot in the message. Strings do
// have methods, so upper and split answer normally.
TEST(Methods, EachFamilyNamesItsUnknownMethods) {
    EXPECT_EQ(call(list({}), "x"), "Unsupported(\"method .x\")");
    EXPECT_EQ(call(list({}), "sort"), "Unsupported(\"method .sort\")");
    EXPECT_EQ(call(list({}), "a_very_long_method_name"), "Unsupported(\"method .a_very_long_method_name\")");
    EXPECT_EQ(call(make_tuple({}), "append"), "Unsupported(\"method .append\")");
    EXPECT_EQ(call(make_dict({}), "index"), "Unsupported(\"method .index\")");
    EXPECT_EQ(call(make_set({}), "foo"), "Unsupported(\"method set.foo\")");
    EXPECT_EQ(call(i(1), "bit_length"), "Unsupported(\"method .bit_length\")");
    EXPECT_EQ(call(f(1.0), "is_integer"), "Unsupported(\"method .is_integer\")");
    EXPECT_EQ(call(PyValue(), "get"), "Unsupported(\"method .get\")");
    EXPECT_EQ(call(s("abc"), "upper"), "'ABC'");
    EXPECT_EQ(call(s("a,b"), "split", {s(",")}), "['a', 'b']");
}

TEST(Methods, ListsChangeInPlace) {
    const PyValue items = list({i(1), i(2)});
    const PyValue holder = items;
    EXPECT_EQ(call(items, "append", {i(3)}), "None");
    // Insert positions are clamped: index -10 on [1, 2, 3] lands at the front and index 10 at the
    // end, giving [0, 1, 2, 3, 9].
    EXPECT_EQ(call(items, "insert", {i(-10), i(0)}), "None");
    EXPECT_EQ(call(items, "insert", {i(10), i(9)}), "None");
    EXPECT_EQ(value_repr(holder), "[0, 1, 2, 3, 9]");
    EXPECT_EQ(call(items, "pop"), "9");
    // After 9 is popped the list is [0, 1, 2, 3], so -4 names index 0. The next -4 is out of range
    // on the three items left and gives a bare Index error.
    EXPECT_EQ(call(items, "pop", {i(-4)}), "0");
    EXPECT_EQ(call(items, "pop", {i(-4)}), "Index");
    EXPECT_EQ(call(items, "popleft"), "1");
    EXPECT_EQ(call(items, "extend", {s("ab")}), "None");
    EXPECT_EQ(value_repr(holder), "[2, 3, 'a', 'b']");
    EXPECT_EQ(call(items, "index", {s("a")}), "2");
    EXPECT_EQ(call(items, "index", {s("z")}), "Value(\"'z' is not in list\")");
    EXPECT_EQ(call(items, "remove", {s("z")}), "Value(\"list.remove(x): x not in list\")");
    // Removal compares by value across numeric kinds: 2.0 removes the int 2, leaving [3, 'a', 'b']
    // before the reverse.
    EXPECT_EQ(call(items, "remove", {f(2.0)}), "None");
    EXPECT_EQ(call(items, "reverse"), "None");
    EXPECT_EQ(value_repr(holder), "['b', 'a', 3]");
    EXPECT_EQ(call(items, "insert", {i(0)}), "Type(\"insert() missing an argument\")");
    EXPECT_EQ(call(items, "insert", {f(0.0), i(1)}), "Type(\"an integer is required\")");
    EXPECT_EQ(call(items, "append"), "Type(\"append() missing an argument\")");
    EXPECT_EQ(call(items, "clear"), "None");
    EXPECT_EQ(call(items, "pop"), "Index");
    EXPECT_EQ(call(items, "popleft"), "Index");
}

TEST(Methods, ListsHaveSetLikeMethods) {
    const PyValue items = list({i(1), i(2), i(2)});
    // update appends only items not yet present, checking against the growing list. Of [2, 3, 3],
    // 2 is skipped, the first 3 is added and the second 3 is skipped, while the existing duplicate
    // 2 stays.
    EXPECT_EQ(call(items, "update", {list({i(2), i(3), i(3)})}), "None");
    EXPECT_EQ(value_repr(items), "[1, 2, 2, 3]");
    const PyValue one = list({i(1)});
    EXPECT_EQ(call(one, "add", {i(1)}), "None");
    EXPECT_EQ(call(one, "discard", {i(5)}), "None");
    EXPECT_EQ(value_repr(one), "[1]");
    EXPECT_EQ(call(items, "count", {i(2)}), "2");
    const PyValue copy = call_method(items, "copy", {}).value();
    EXPECT_NE(copy.shared_payload(), items.shared_payload());
    EXPECT_EQ(call(make_tuple({i(1), i(2)}), "index", {i(3)}), "Value(\"3 is not in list\")");
    EXPECT_EQ(call(make_tuple({i(1), i(1)}), "count", {i(1)}), "2");
}

TEST(Methods, Dicts) {
    const PyValue dict = make_dict({{s("a"), i(1)}, {s("b"), i(2)}});
    EXPECT_EQ(call(dict, "get", {s("a")}), "1");
    EXPECT_EQ(call(dict, "get", {s("k")}), "None");
    EXPECT_EQ(call(dict, "get", {s("k"), i(0)}), "0");
    EXPECT_EQ(call(dict, "pop", {s("k")}), "Key(\"'k'\")");
    EXPECT_EQ(call(dict, "pop", {s("k"), i(0)}), "0");
    EXPECT_EQ(call(dict, "keys"), "['a', 'b']");
    EXPECT_EQ(call(dict, "values"), "[1, 2]");
    EXPECT_EQ(call(dict, "items"), "[('a', 1), ('b', 2)]");
    EXPECT_EQ(call(dict, "update", {make_dict({{s("b"), i(20)}, {s("c"), i(3)}})}), "None");
    EXPECT_EQ(value_repr(dict), "{'a': 1, 'b': 20, 'c': 3}");
    EXPECT_EQ(call(dict, "update", {list({})}), "Unsupported(\"dict.update with a non-dict\")");
    EXPECT_EQ(call(dict, "update", {dict}), "None");
    EXPECT_EQ(call(dict, "pop", {s("a")}), "1");
    EXPECT_EQ(value_repr(dict), "{'b': 20, 'c': 3}");
    EXPECT_EQ(call(dict, "get"), "Type(\"get() missing an argument\")");
}

// The non-mutating operations return new sets and leave {1, 2} untouched, so each of them starts
// from the same two items. union takes several iterables, and intersection with none gives a copy.
TEST(Methods, SetsWorkOnASnapshot) {
    const PyValue set = make_set({i(1), i(2)});
    EXPECT_EQ(call(set, "union", {list({i(2), i(3)}), list({i(3), i(4)})}), "{1, 2, 3, 4}");
    EXPECT_EQ(call(set, "intersection"), "{1, 2}");
    EXPECT_EQ(call(set, "intersection", {list({i(2), i(5)})}), "{2}");
    EXPECT_EQ(call(set, "difference", {list({i(2)})}), "{1}");
    EXPECT_EQ(call(set, "symmetric_difference", {list({i(2), i(3), i(3)})}), "{1, 3}");
    EXPECT_EQ(call(set, "issubset", {list({i(1), i(2), i(3)})}), "True");
    EXPECT_EQ(call(set, "issubset"), "Type(\"issubset() missing an argument\")");
    EXPECT_EQ(call(set, "issuperset", {list({i(1)})}), "True");
    EXPECT_EQ(call(set, "isdisjoint", {list({i(3)})}), "True");
    EXPECT_EQ(call(set, "pop", {i(5)}), "Type(\"object is not iterable\")");
    EXPECT_EQ(call(set, "nosuch", {i(5)}), "Type(\"object is not iterable\")");
    EXPECT_EQ(call(set, "add", {i(3)}), "None");
    EXPECT_EQ(call(set, "add", {f(3.0)}), "None");
    EXPECT_EQ(call(set, "remove", {i(7)}), "Key(\"7\")");
    EXPECT_EQ(call(set, "discard", {i(7)}), "None");
    EXPECT_EQ(call(set, "update", {list({i(4), i(1)})}), "None");
    EXPECT_EQ(value_repr(set), "{1, 2, 3, 4}");
    // After the update the set is {1, 2, 3, 4}. Dropping 1 leaves 2 as the item pop returns, and
    // {3, 4} remains.
    EXPECT_EQ(call(set, "difference_update", {list({i(1)})}), "None");
    EXPECT_EQ(call(set, "pop"), "2");
    EXPECT_EQ(value_repr(set), "{3, 4}");
    EXPECT_EQ(call(make_set({}), "pop"), "Key(\"'pop from an empty set'\")");
}

TEST(Methods, PatternsAndMatches) {
    const PyValue pattern = make_pattern_value(re_compile("a(b)", 0).value());
    EXPECT_EQ(call(pattern, "search"), "Type(\"search()\")");
    EXPECT_EQ(call(pattern, "sub", {s("x")}), "Type(\"sub()\")");
    EXPECT_EQ(call(pattern, "search", {i(5)}), "Type(\"a str is required\")");
    EXPECT_EQ(call(pattern, "fullmatch", {s("ab")}), "Unsupported(\"re.fullmatch\")");
    EXPECT_EQ(call(pattern, "search", {s("xab")}), "<re.Match object; span=(1, 3), match='ab'>");
    // The second argument to search is a start position: from index 2 only 'b' is left, so nothing
    // matches.
    EXPECT_EQ(call(pattern, "search", {s("xab"), i(2)}), "None");
    EXPECT_EQ(call(pattern, "match", {s("xab")}), "None");
    EXPECT_EQ(call(pattern, "findall", {s("abab")}), "['b', 'b']");
    // With a group in the pattern, split keeps the captured text between the pieces, and maxsplit
    // 1 leaves the rest whole: '1', 'b', then '2ab3'.
    EXPECT_EQ(call(pattern, "split", {s("1ab2ab3"), i(1)}), "['1', 'b', '2ab3']");
    EXPECT_EQ(call(pattern, "sub", {s("-"), s("xabx")}), "'x-x'");
    const PyValue match = call_method(pattern, "search", std::vector<PyValue>{s("xab")}).value();
    EXPECT_EQ(call(match, "group", {i(1)}), "'b'");
    EXPECT_EQ(call(match, "groups"), "('b',)");
}

}  // namespace
}  // namespace qor::py
