/*
 * Checks the runtime's equality, ordering, sorting, conversion and iteration rules for mixed
 * values. Equality and ordering are table-driven and mix ints, bools, floats, big integers,
 * Fractions, complexes, texts and containers. The sorting tests check stability and the error kept
 * when comparisons fail. They also run randomized lists through sort_values twice: once all of one
 * kind, and once with one item replaced by an equal value of another kind. The two runs must agree
 * bit for bit. The remaining tests cover conversion to float, complex and rational, and
 * value_iterate's copying of items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "num/big_integer.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/function.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/sort.h"
#include "support/values.h"

namespace qor::py {
namespace {

// NaN and infinity are used as float operands throughout, both as values and in case names.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using testing::big;
using testing::boolean;
using testing::f;
using testing::frac;
using testing::i;
using testing::list;
using testing::s;

// Builds a tuple so it can be contrasted with a list of the same items.
PyValue tuple(std::vector<PyValue> items) { return make_tuple(std::move(items)); }

// Decimal texts for big integers beyond int64, named by the powers of two that the case names use.
const char* const two_64 = "18446744073709551616";
const char* const two_64_plus_1 = "18446744073709551617";
const char* const two_70 = "1180591620717411303424";

TEST(Equality, FollowsTheRuntimeRules) {
    // A function value: the table requires it to compare unequal even to itself.
    const PyValue function = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue(); });
    const PyValue a = s("a");
    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        bool equal;
    } cases[] = {
        {"True == 1", PyValue::boolean(true), i(1), true},
        {"1 == 1.0", i(1), f(1.0), true},
        {"0.1 + 0.2 == 0.3", f(0.1 + 0.2), f(0.3), false},
        {"nan == nan", f(nan), f(nan), false},
        {"None == None", PyValue(), PyValue(), true},
        {"None == 0", PyValue(), i(0), false},
        {"2**60 + 1 == 2.0**60 through doubles", i((std::int64_t{1} << 60) + 1), f(std::ldexp(1.0, 60)), true},
        {"Fraction(1, 2) == 0.5", frac(1, 2), f(0.5), true},
        {"Fraction(1, 3) == 1/3 as a double", frac(1, 3), f(1.0 / 3.0), false},
        {"Fraction(4, 2) == 2", frac(4, 2), i(2), true},
        {"2**64 == 2.0**64", big(two_64), f(std::ldexp(1.0, 64)), true},
        {"2**64 + 1 == 2.0**64", big(two_64_plus_1), f(std::ldexp(1.0, 64)), false},
        {"2**64 == 2**64", big(two_64), big(two_64), true},
        {"2**70 == nan", big(two_70), f(nan), false},
        {"2**70 == inf", big(two_70), f(inf), false},
        {"complex(1, 0) == 1", PyValue::complex(1, 0), i(1), true},
        {"complex(1, 0) == '1'", PyValue::complex(1, 0), s("1"), false},
        {"complex(nan, 0) == itself", PyValue::complex(nan, 0), PyValue::complex(nan, 0), false},
        {"complex(0.5, 0) == Fraction(1, 2)", PyValue::complex(0.5, 0), frac(1, 2), true},
        {"'a' == 'a'", s("a"), s("a"), true},
        {"'a' == 'b'", s("a"), s("b"), false},
        {"[1, 2] == [1, 2.0]", list({i(1), i(2)}), list({i(1), f(2.0)}), true},
        {"[1, 2] == [1]", list({i(1), i(2)}), list({i(1)}), false},
        {"[1, 2] == (1, 2)", list({i(1), i(2)}), tuple({i(1), i(2)}), false},
        {"(1, 2) == (1, 2)", tuple({i(1), i(2)}), tuple({i(1), i(2)}), true},
        {"{1: a} == {True: a}", make_dict({{i(1), a}}), make_dict({{PyValue::boolean(true), a}}), true},
        {"dicts in other orders", make_dict({{s("x"), i(1)}, {s("y"), i(2)}}),
         make_dict({{s("y"), i(2)}, {s("x"), i(1)}}), true},
        {"dicts with one value apart", make_dict({{s("x"), i(1)}}), make_dict({{s("x"), i(2)}}), false},
        // A key that matches with another value does not end the search for its pair.
        {"dict with printed-alike keys", make_dict({{i(1), s("p")}, {f(1.0), s("q")}}),
         make_dict({{f(1.0), s("q")}, {i(1), s("p")}}), true},
        {"{1, 2} == {2, 1}", make_set({i(1), i(2)}), make_set({i(2), i(1)}), true},
        {"{1, 2} == [1, 2]", make_set({i(1), i(2)}), list({i(1), i(2)}), false},
        {"function == itself", function, function, false},
        {"str == int", s("1"), i(1), false},
    };
    // Each pair is checked in both argument orders, so equality must be symmetric across mixed
    // kinds.
    for (const Case& c : cases) {
        EXPECT_EQ(value_equal(c.left, c.right), c.equal) << c.name;
        EXPECT_EQ(value_equal(c.right, c.left), c.equal) << c.name << " (swapped)";
    }
}

TEST(Ordering, OrdersMixedNumbersTextsAndSequences) {
    using std::weak_ordering;
    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        weak_ordering order;
    } cases[] = {
        {"1 < 2.5", i(1), f(2.5), weak_ordering::less},
        {"True == 1", PyValue::boolean(true), i(1), weak_ordering::equivalent},
        {"-1 < False", i(-1), PyValue::boolean(false), weak_ordering::less},
        {"'a' < 'b'", s("a"), s("b"), weak_ordering::less},
        {"'b' > 'a'", s("b"), s("a"), weak_ordering::greater},
        {"'é' > 'z'", s("\xc3\xa9"), s("z"), weak_ordering::greater},
        {"'ab' > 'a'", s("ab"), s("a"), weak_ordering::greater},
        {"[1, 2] < [1, 3]", list({i(1), i(2)}), list({i(1), i(3)}), weak_ordering::less},
        {"[1, 2] < [1, 2, 0]", list({i(1), i(2)}), list({i(1), i(2), i(0)}), weak_ordering::less},
        {"[1, 2] == [1, 2.0]", list({i(1), i(2)}), list({i(1), f(2.0)}), weak_ordering::equivalent},
        {"(2,) > (1, 5)", tuple({i(2)}), tuple({i(1), i(5)}), weak_ordering::greater},
        {"2**64 + 1 > 2.0**64", big(two_64_plus_1), f(std::ldexp(1.0, 64)), weak_ordering::greater},
        {"2**60 + 1 == 2.0**60", i((std::int64_t{1} << 60) + 1), f(std::ldexp(1.0, 60)), weak_ordering::equivalent},
        {"Fraction(1, 3) > 1/3 as a double", frac(1, 3), f(1.0 / 3.0), weak_ordering::greater},
        {"Fraction(1, 2) < 1", frac(1, 2), i(1), weak_ordering::less},
        {"-2**64 > -1e300", big("-18446744073709551616"), f(-1e300), weak_ordering::greater},
        {"2**70 < inf", big(two_70), f(inf), weak_ordering::less},
        {"-inf < 2**70", f(-inf), big(two_70), weak_ordering::less},
        {"inf > Fraction(1, 2)", f(inf), frac(1, 2), weak_ordering::greater},
    };
    for (const Case& c : cases) {
        auto order = value_less_than(c.left, c.right);
        // On failure, the error message of the comparison is printed alongside the case name.
        ASSERT_TRUE(order) << c.name << ": " << order.error().message;
        EXPECT_EQ(*order, c.order) << c.name;
    }
}

TEST(Ordering, RefusesWhatHasNoOrder) {
    // Three distinct failures are expected. Mismatched kinds give "'<' not supported". Any NaN
    // operand gives an Unsupported "nan" error. A big integer or Fraction against a str gives
    // "unsupported operand for <", while a plain float against a str still gives "'<' not
    // supported".
    const PyError not_supported{ErrorKind::Type, "'<' not supported"};
    const PyError nan_error{ErrorKind::Unsupported, "nan"};
    const PyError no_operand{ErrorKind::Type, "unsupported operand for <"};
    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        PyError error;
    } cases[] = {
        {"1 < 'a'", i(1), s("a"), not_supported},
        {"[1] < (1,)", list({i(1)}), tuple({i(1)}), not_supported},
        {"complex < complex", PyValue::complex(1, 0), PyValue::complex(2, 0), not_supported},
        {"dict < dict", make_dict({}), make_dict({}), not_supported},
        {"set < set", make_set({}), make_set({}), not_supported},
        {"None < None", PyValue(), PyValue(), not_supported},
        {"1.0 < nan", f(1.0), f(nan), nan_error},
        {"2**70 < nan", big(two_70), f(nan), nan_error},
        {"nan < Fraction(1, 2)", f(nan), frac(1, 2), nan_error},
        {"2**70 < 'a'", big(two_70), s("a"), no_operand},
        {"'a' < Fraction(1, 2)", s("a"), frac(1, 2), no_operand},
        {"'a' < 1.0", s("a"), f(1.0), not_supported},
        {"[1, 'a'] < [1, 2]", list({i(1), s("a")}), list({i(1), i(2)}), not_supported},
    };
    for (const Case& c : cases) {
        auto order = value_less_than(c.left, c.right);
        ASSERT_FALSE(order) << c.name;
        EXPECT_EQ(order.error(), c.error) << c.name;
    }
}

TEST(Sorting, IsStableAndKeepsTheLastFailure) {
    // 2 and 2.0 are equal, so stability keeps the int 2, which arrived first, ahead of 2.0. The
    // expected kinds are therefore Int, Int, Float, with 1 first.
    auto sorted = sort_values({i(2), i(1), f(2.0)});
    ASSERT_TRUE(sorted);
    ASSERT_EQ(sorted->size(), 3u);
    EXPECT_TRUE((*sorted)[0].is(Kind::Int));
    EXPECT_TRUE((*sorted)[1].is(Kind::Int));
    EXPECT_TRUE((*sorted)[2].is(Kind::Float));

    // Any item that cannot be ordered against its neighbours makes the whole sort fail rather than
    // return a partial order.
    auto failed = sort_values({i(3), s("a"), i(1)});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (PyError{ErrorKind::Type, "'<' not supported"}));

    // The error of the last failing comparison is the one kept.
    auto nan_last = sort_values({s("a"), i(1), f(nan)});
    ASSERT_FALSE(nan_last);
    EXPECT_EQ(nan_last.error(), (PyError{ErrorKind::Unsupported, "nan"}));
}

TEST(Sorting, MergesLongListsStably) {
    // Keys 0..4 repeated; ints and floats of one key must keep their order of arrival.
    std::vector<PyValue> items;
    // Even n gives an int and odd n a float, each keyed by (n * 7) % 5. For example, n = 0 gives
    // int 0, n = 1 float 2.0, n = 2 int 4 and n = 3 float 1.0.
    for (int n = 0; n < 60; ++n) items.push_back(n % 2 == 0 ? i((n * 7) % 5) : f((n * 7) % 5));
    std::vector<PyValue> original = items;
    auto sorted = sort_values(std::move(items));
    ASSERT_TRUE(sorted);
    for (std::size_t k = 1; k < sorted->size(); ++k) {
        // value_to_float maps ints and floats to one scale, so this checks the merged result is
        // non-decreasing.
        EXPECT_LE(value_to_float((*sorted)[k - 1]).value(), value_to_float((*sorted)[k]).value());
    }
    // Stability: within each key, the original order of int/float kinds is preserved.
    for (int key = 0; key < 5; ++key) {
        std::vector<Kind> before;
        std::vector<Kind> after;
        for (const PyValue& v : original)
            if (value_to_float(v).value() == key) before.push_back(v.kind());
        for (const PyValue& v : *sorted)
            if (value_to_float(v).value() == key) after.push_back(v.kind());
        EXPECT_EQ(before, after) << key;
    }
    // A single str in the middle of a 30-item list of ints must still make the sort fail.
    std::vector<PyValue> mixed(30, i(1));
    mixed[17] = s("x");
    EXPECT_FALSE(sort_values(std::move(mixed)));
}

// A float's bits, so -0.0 and 0.0 are told apart; an int or bool stands for a float equal to it.
std::uint64_t float_bits(const PyValue& item) { return std::bit_cast<std::uint64_t>(value_to_float(item).value()); }
// Reinterprets the integer value as unsigned, so True and the int 1 yield the same bits, and
// negative ints compare by their full bit pattern.
std::uint64_t int_bits(const PyValue& item) { return static_cast<std::uint64_t>(item.integer_like_value()); }

// Floats that stress the ordering: both zeros, infinities, subnormals, values near the
// overflow threshold, ordinary numbers and many duplicates, with the float 3.0 among them.
std::vector<PyValue> random_floats(std::mt19937_64& random, std::size_t count) {
    // Includes the largest finite double, the smallest subnormal 5e-324 and the smallest normal
    // double, each with both signs where given.
    const double pool[] = {0.0, -0.0, inf, -inf, 5e-324, -5e-324, 1.7976931348623157e308, -1.7976931348623157e308,
                           2.2250738585072014e-308, 1.0, -1.0, 0.1, 3.0};
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    std::vector<PyValue> items{f(3.0)};
    while (items.size() < count) {
        // pick is one of four values. 0 draws an ordinary number, 1 repeats an earlier item to
        // create duplicates, and 2 or 3 draw from the pool, so pool values make up about half the
        // list.
        const std::uint64_t pick = random() % 4;
        if (pick == 0) {
            items.push_back(f(spread(random)));
        } else if (pick == 1) {
            items.push_back(items[random() % items.size()]);
        } else {
            items.push_back(f(pool[random() % std::size(pool)]));
        }
    }
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

// Floats up to 3000 units in the last place either side of 1.0 (so all but their lowest
// bits agree), with 1.0 among them.
std::vector<PyValue> nearby_floats(std::mt19937_64& random, std::size_t count) {
    std::vector<PyValue> items{f(1.0)};
    while (items.size() < count) {
        const std::uint64_t steps = random() % 3000;
        const std::uint64_t one = std::bit_cast<std::uint64_t>(1.0);
        // Adding or subtracting k from the bit pattern of 1.0 moves k adjacent doubles away.
        // Subtracting 1 gives the largest double below 1.0. For positive doubles, bit order
        // matches numeric order.
        items.push_back(f(std::bit_cast<double>(random() % 2 ? one + steps : one - steps)));
    }
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

// Ints over the whole 64-bit range and many small duplicates, with the int 1 among them.
std::vector<PyValue> random_ints(std::mt19937_64& random, std::size_t count) {
    const std::int64_t pool[] = {0, 1, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    std::vector<PyValue> items{i(1)};
    while (items.size() < count) {
        const std::uint64_t pick = random() % 3;
        if (pick == 0) {
            // Reinterpreting a full 64-bit draw covers negative and positive ints alike.
            items.push_back(i(static_cast<std::int64_t>(random())));
        } else if (pick == 1) {
            // Draws from -3 to 3, giving many duplicates.
            items.push_back(i(static_cast<std::int64_t>(random() % 7) - 3));
        } else {
            items.push_back(i(pool[random() % std::size(pool)]));
        }
    }
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

// A list all of floats or all of ints is sorted on its plain numbers. The same list with
// one item swapped for a value of another kind that orders as it does (the int 3 for a
// float 3.0, True for an int 1) is sorted value by value through the runtime's ordering;
// both must come out in the same order, bit for bit, at lengths either side of the
// insertion sort's limit and of the point where floats go by their digits, and far beyond.
TEST(Sorting, ListsOfOneKindSortAsTheRuntimeOrderingSortsThem) {
    const struct {
        const char* name;
        std::vector<PyValue> (*make)(std::mt19937_64&, std::size_t);
        Kind kind;
        PyValue stand_in;
        std::uint64_t (*bits)(const PyValue&);
    } cases[] = {
        {"floats", random_floats, Kind::Float, i(3), float_bits},
        {"floats near 1.0", nearby_floats, Kind::Float, i(1), float_bits},
        {"ints", random_ints, Kind::Int, boolean(true), int_bits},
    };
    std::mt19937_64 random(424242);
    for (const auto& c : cases) {
        for (const std::size_t count : {1u, 2u, 3u, 19u, 20u, 21u, 22u, 64u, 127u, 128u, 257u, 3000u}) {
            for (int round = 0; round < 20; ++round) {
                const std::vector<PyValue> items = c.make(random, count);
                std::vector<PyValue> mixed = items;
                *std::ranges::find_if(mixed, [&](const PyValue& item) { return value_equal(item, c.stand_in); }) = c.stand_in;
                // items is passed as an lvalue and is still intact; mixed is moved because it is
                // not used again.
                const auto fast = sort_values(items);
                const auto general = sort_values(std::move(mixed));
                ASSERT_TRUE(fast && general) << c.name;
                ASSERT_EQ(fast->size(), count);
                ASSERT_EQ(general->size(), count);
                for (std::size_t k = 0; k < count; ++k) {
                    EXPECT_TRUE((*fast)[k].is(c.kind)) << c.name << " of " << count << " #" << round << " at " << k;
                    // For floats the bit comparison tells -0.0 from 0.0, so equal zeros must end
                    // up in the same arrival order in both runs.
                    EXPECT_EQ(c.bits((*fast)[k]), c.bits((*general)[k])) << c.name << " of " << count << " #" << round << " at " << k;
                }
            }
        }
    }
}

TEST(Sorting, FloatsKeepEqualZerosInOrderAndFailOnANaN) {
    for (const std::size_t zeros : {4u, 40u, 400u}) {
        std::vector<PyValue> items;
        std::vector<std::uint64_t> expected{float_bits(f(-1.0))};
        for (std::size_t k = 0; k < zeros; ++k) {
            // Every third zero is -0.0: with 4 zeros the order is -0.0, 0.0, 0.0, -0.0. They all
            // equal one another, so a stable sort keeps this order after the -1.0 that arrived
            // last.
            items.push_back(f(k % 3 == 0 ? -0.0 : 0.0));
            expected.push_back(float_bits(items.back()));
        }
        items.push_back(f(-1.0));
        const auto sorted = sort_values(std::move(items));
        ASSERT_TRUE(sorted);
        std::vector<std::uint64_t> got;
        for (const PyValue& item : *sorted) got.push_back(float_bits(item));
        EXPECT_EQ(got, expected) << zeros;
    }
    for (const std::size_t count : {2u, 21u, 100u}) {
        std::vector<PyValue> items(count, f(1.5));
        // The NaN sits mid-list, at index 1 for a count of 2, so at least one comparison must
        // involve it.
        items[count / 2] = f(nan);
        auto sorted = sort_values(std::move(items));
        ASSERT_FALSE(sorted) << count;
        EXPECT_EQ(sorted.error(), (PyError{ErrorKind::Unsupported, "nan"})) << count;
    }
    // A single NaN needs no comparison, so sorting it succeeds and returns it unchanged.
    auto one_nan = sort_values({f(nan)});
    ASSERT_TRUE(one_nan);
    EXPECT_TRUE(std::isnan((*one_nan)[0].as_float()));
}

TEST(Conversion, ToFloat) {
    EXPECT_EQ(value_to_float(PyValue::boolean(true)), 1.0);
    EXPECT_EQ(value_to_float(i(9007199254740993)), 9007199254740992.0);  // ties to even
    EXPECT_EQ(value_to_float(big(two_70)), std::ldexp(1.0, 70));
    EXPECT_EQ(value_to_float(frac(1, 3)), 1.0 / 3.0);

    mpz_class two_1024;
    mpz_ui_pow_ui(two_1024.get_mpz_t(), 2, 1024);
    // 2**1024 exceeds the largest double, so converting the integer fails with Overflow. The
    // Fraction of the same value, in contrast, converts to inf.
    EXPECT_EQ(value_to_float(int_from_big(num::BigInteger(two_1024))).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(value_to_float(make_fraction_value(num::Rational(num::BigInteger(two_1024)))), inf);
    // None, complex, str and list are all refused with the same Type error, even a complex with
    // zero imaginary part.
    for (const PyValue& v : {PyValue(), PyValue::complex(1, 0), s("1"), list({})}) {
        EXPECT_EQ(value_to_float(v).error(), (PyError{ErrorKind::Type, "a number is required"}));
    }
}

TEST(Conversion, ToComplexAndToRational) {
    auto parts = value_as_complex(frac(1, 4));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->real, 0.25);
    EXPECT_EQ(parts->imag, 0.0);
    EXPECT_FALSE(value_as_complex(s("1")));
    mpz_class huge;
    mpz_ui_pow_ui(huge.get_mpz_t(), 10, 400);
    // 10**400 cannot be represented as a double, so viewing it as a complex fails.
    EXPECT_FALSE(value_as_complex(int_from_big(num::BigInteger(huge))));

    // Bools and Fractions convert exactly: 2/4 comes back reduced to 1/2. Floats are refused
    // instead of being expanded.
    EXPECT_EQ(value_to_rational(PyValue::boolean(true)), num::Rational(num::BigInteger(1)));
    EXPECT_EQ(value_to_rational(frac(2, 4)), num::Rational(num::BigInteger(1), num::BigInteger(2)));
    EXPECT_FALSE(value_to_rational(f(0.5)));
}

TEST(Iteration, CollectsItemsNow) {
    // A str iterates by character, so the two-byte "é" comes out as one item.
    auto characters = value_iterate(s("h\xc3\xa9"));
    ASSERT_TRUE(characters);
    ASSERT_EQ(characters->size(), 2u);
    EXPECT_EQ((*characters)[0].as_str(), "h");
    EXPECT_EQ((*characters)[1].as_str(), "\xc3\xa9");
    EXPECT_TRUE(value_iterate(s(""))->empty());

    // Dict iteration yields keys in their insertion order.
    auto keys = value_iterate(make_dict({{s("a"), i(1)}, {s("b"), i(2)}}));
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ((*keys)[0].as_str(), "a");
    EXPECT_EQ((*keys)[1].as_str(), "b");

    PyValue items = list({i(1)});
    // value_iterate collects the items at call time. Appending to the list afterwards leaves the
    // snapshot at one item.
    auto snapshot = value_iterate(items);
    items.as_list().items.push_back(i(2));
    EXPECT_EQ(snapshot->size(), 1u);

    EXPECT_EQ(value_iterate(i(5)).error(), (PyError{ErrorKind::Type, "object is not iterable"}));
}

}  // namespace
}  // namespace qor::py
