/*
 * Tests the formula helpers, which wrap runtime values made by whole and real and overload
 * operators and math functions to return PyResult. The tests cover the value and kind of each
 * result, comparisons involving NaN, and which error a failing expression ends with. They also
 * cover how many work ticks each operator adds and the helpers that build an output dict, look
 * values up in it by name and refuse by condition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "py/error.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "py/work_limit.h"
#include "solving/formula.h"

namespace valmora {
namespace {

using namespace formula;
using qor::py::ErrorKind;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Any error shows as "error", so a case that fails cannot match its expected text.
std::string repr(const PyResult<PyValue>& x) { return x ? qor::py::value_repr(*x) : "error"; }

// Each formula gives the runtime's own value, with the literal's kind: an int literal keeps
// int arithmetic exact, a float literal makes it float, and true division is always float.
TEST(Formula, ValuesAndKindsAreTheRuntimes) {
    const PyValue three = whole(3);
    const PyValue half = real(0.5);
    const struct {
        PyResult<PyValue> value;
        const char* expected;
    } cases[] = {
        {three * 2, "6"},
        {2 * three + 1, "7"},
        {three * 2.0, "6.0"},
        {three / 3, "1.0"},
        {1 - half, "0.5"},
        {-three, "-3"},
        {pow(three, 2), "9"},
        {pow(three, -1), "0.3333333333333333"},
        {pow(2.0, three), "8.0"},
        {(1 + real(0.1)) / (1 + real(0.02)) - 1, "0.07843137254901977"},
        {abs(-half), "0.5"},
        {max_of(1.0, half), "1.0"},
        {max_of(half, real(nan)), "0.5"},
        {min_of(three, 2), "2"},
        {log(real(1.0)), "0.0"},
        {expm1(real(0.0)), "0.0"},
        {sqrt(real(4.0)), "2.0"},
        {len(qor::py::make_list({three, half})), "2"},
        {sum(qor::py::make_list({half, half, three})), "4.0"},
        {fsum(qor::py::make_list({real(0.1), real(0.2), real(0.3)})), "0.6"},
    };
    for (const auto& c : cases) EXPECT_EQ(repr(c.value), c.expected);
}

TEST(Formula, ComparisonsFollowTheRuntime) {
    const PyValue one = real(1.0);
    // Ordering comparisons return a PyResult<bool> that must be dereferenced, while == returns a
    // plain bool.
    EXPECT_TRUE(*(one > 0));
    EXPECT_TRUE(*(one >= 1));
    EXPECT_FALSE(*(one < 1));
    EXPECT_TRUE(*(0 <= one));
    // Every ordering comparison with NaN is false, and NaN == NaN is false too.
    EXPECT_FALSE(*(real(nan) < 1));
    EXPECT_FALSE(*(real(nan) >= 1));
    EXPECT_TRUE(one == 1);
    EXPECT_FALSE(real(nan) == real(nan));
    EXPECT_FALSE(*isfinite(real(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(*isnan(real(nan)));
}

// The first error in reading order is the one a formula ends with, whatever else failed.
TEST(Formula, TheLeftmostErrorWins) {
    const PyValue text = qor::py::make_str("a");
    // Both sides fail, the left with a TypeError from text + 1 and the right with a ZeroDivision.
    // The left one is the error kept.
    const PyResult<PyValue> both = (text + 1) * (real(1.0) / 0);
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error().kind, ErrorKind::Type);
    const PyResult<PyValue> right = (real(1.0) + 1) * (real(1.0) / 0);
    ASSERT_FALSE(right);
    EXPECT_EQ(right.error().kind, ErrorKind::ZeroDivision);
    EXPECT_EQ(log(real(0.0)).error().message, "math domain error");
    EXPECT_EQ(exp(real(1000.0)).error().kind, ErrorKind::Overflow);
    // outputs stops at entry "b" with its TypeError rather than reaching the ZeroDivision in "c".
    EXPECT_FALSE(outputs({{"a", real(1.0)}, {"b", text * text}, {"c", real(1.0) / 0}}).has_value());
    EXPECT_EQ(outputs({{"a", real(1.0)}, {"b", text * text}, {"c", real(1.0) / 0}}).error().kind, ErrorKind::Type);
}

// Every operator counts as the runtime operation it calls: + - * / < <= and their mirrors
// once each, unary minus and powers not at all.
TEST(Formula, WorkTicksAreTheRuntimes) {
    const PyValue x = real(2.0);
    const struct {
        std::function<bool()> formula;
        std::uint64_t ticks;
    } cases[] = {
        {[&] { return (x + 1).has_value(); }, 1},
        {[&] { return ((1 + x) / (1 + x) - 1).has_value(); }, 4},
        {[&] { return (-x).has_value(); }, 0},
        {[&] { return pow(x, 3).has_value(); }, 0},
        {[&] { return (x > 1).has_value(); }, 1},
        {[&] { return (x >= 1).has_value(); }, 1},
        {[&] { return log(x).has_value(); }, 0},
    };
    for (const auto& c : cases) {
        // The counter is cumulative, so each case measures the difference around its own formula.
        const std::uint64_t before = qor::py::solve_work_counter();
        EXPECT_TRUE(c.formula());
        EXPECT_EQ(qor::py::solve_work_counter() - before, c.ticks);
    }
}

TEST(Formula, OutputsAndLookupsByName) {
    const PyResult<PyValue> result = outputs({{"npv", real(-21.0)}, {"count", whole(3)}});
    ASSERT_TRUE(result);
    // The repr keeps the entries in the order they were given.
    EXPECT_EQ(qor::py::value_repr(*result), "{'npv': -21.0, 'count': 3}");
    EXPECT_EQ(repr(item(*result, "count")), "3");
    // item fails with a KeyError for a missing name. get instead gives None or the supplied
    // default.
    EXPECT_EQ(item(*result, "irr").error().kind, ErrorKind::Key);
    EXPECT_EQ(qor::py::value_repr(get(*result, "irr")), "None");
    EXPECT_EQ(qor::py::value_repr(get(*result, "irr", real(1.5))), "1.5");
    // A true condition passes, and its message is never used.
    EXPECT_TRUE(refuse_unless(true, "never seen").has_value());
    const PyResult<void> refused = refuse_unless(false, "the payment must be positive");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Value);
    EXPECT_EQ(refused.error().message, "the payment must be positive");
}

}  // namespace
}  // namespace valmora
