/*
 * Pins the solving layer's input checks by calling each validator on runtime values and comparing
 * one outcome string. A value that passes comes back as its repr, in the float or int form the
 * check returns. A refusal comes back as its Value-error message. The tests cover signs, rate
 * bounds, ranges, whole numbers, numeric lists, refusal on a falsy value and string joining.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "solving/validators.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::make_list;
using qor::py::make_str;
using qor::py::make_tuple;


// The repr of the result, or the message of a Value error, or the debug form of any other.
std::string outcome(const PyResult<PyValue>& result) {
    if (result) return qor::py::value_repr(*result);
    // The prefix keeps a refusal apart from a passing string result, and any other error kind
    // falls to its debug form, so the wrong kind shows as a mismatch.
    if (result.error().kind == qor::py::ErrorKind::Value) return "refused: " + result.error().message;
    return qor::py::error_kind_debug(result.error());
}

TEST(Validators, RequireFiniteAndSigns) {
    // A boolean is refused even though Python treats it as an int, while a real int passes as a
    // float: 2 comes back as 2.0.
    EXPECT_EQ(outcome(require_finite("x", PyValue::boolean(true))), "refused: x must be a finite number");
    EXPECT_EQ(outcome(require_finite("x", I(2))), "2.0");
    EXPECT_EQ(outcome(require_finite("x", F(NAN))), "refused: x must be a finite number");
    EXPECT_EQ(outcome(require_finite("x", F(-INFINITY))), "refused: x must be a finite number");
    EXPECT_EQ(outcome(require_finite("x", make_str("1"))), "refused: x must be a finite number");
    EXPECT_EQ(outcome(require_positive("principal", I(0))), "refused: principal must be positive");
    EXPECT_EQ(outcome(require_non_negative("x", I(0))), "0.0");
    // Negative zero is not below zero, so it passes and keeps its sign, but a tiny negative such
    // as -1e-300 is refused.
    EXPECT_EQ(outcome(require_non_negative("x", F(-0.0))), "-0.0");
    EXPECT_EQ(outcome(require_non_negative("x", F(-1e-300))), "refused: x must not be negative");
}

TEST(Validators, RatesAndRanges) {
    const std::string rate_message = "refused: rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    // Both rate bounds are exclusive: exactly 1 and exactly -1 are refused, while 0.999 passes.
    EXPECT_EQ(outcome(require_rate("rate", F(1.0), F(-1.0), F(1.0))), rate_message);
    EXPECT_EQ(outcome(require_rate("rate", F(-1.0), F(-1.0), F(1.0))), rate_message);
    EXPECT_EQ(outcome(require_rate("rate", F(0.999), F(-1.0), F(1.0))), "0.999");
    // A numeric string gets the finite-number message, not the rate message, so the type check
    // runs before the range check.
    EXPECT_EQ(outcome(require_rate("rate", make_str("0.05"), F(-1.0), F(1.0))), "refused: rate must be a finite number");
    // The bounds appear in the message in short form, so 1e6 reads 1e+06.
    EXPECT_EQ(outcome(require_rate("g", F(2e6), F(1e-300), F(1e6))),
              "refused: g must be a decimal rate between 1e-300 and 1e+06 (write 5% or 0.05)");
    // Unlike the rate check, this range is inclusive, so 1 at the upper bound passes.
    EXPECT_EQ(outcome(require_between("p", F(1.0), F(0.0), F(1.0))), "1.0");
    EXPECT_EQ(outcome(require_between("p", F(1.5), F(0.0), F(1.0))), "refused: p must lie between 0 and 1");
}

TEST(Validators, WholeNumbers) {
    // A float with no fraction comes back as the int 12; the last argument is the upper limit, and
    // an empty PyValue sets none.
    EXPECT_EQ(outcome(require_whole_number("n", F(12.0), I(1), PyValue())), "12");
    EXPECT_EQ(outcome(require_whole_number("n", F(12.5), I(1), PyValue())), "refused: n must be a whole number");
    EXPECT_EQ(outcome(require_whole_number("n", PyValue::boolean(true), I(1), PyValue())), "refused: n must be a whole number");
    EXPECT_EQ(outcome(require_whole_number("n", F(INFINITY), I(1), PyValue())), "refused: n must be a whole number");
    EXPECT_EQ(outcome(require_whole_number("n", I(0), I(1), PyValue())), "refused: n must be at least 1");
    EXPECT_EQ(outcome(require_whole_number("n", I(366), I(1), I(365))), "refused: n must be at most 365");
    EXPECT_EQ(outcome(require_whole_number("n", F(3.0), F(1.0), PyValue())), "3");
    // The message writes the limit as its own repr, so a float minimum reads 1.0 where an int
    // reads 1.
    EXPECT_EQ(outcome(require_whole_number("n", I(0), F(1.0), PyValue())), "refused: n must be at least 1.0");
}

TEST(Validators, ListsOfNumbers) {
    // A string is not read as a list of characters: "12" is refused by its count, not by its
    // contents.
    EXPECT_EQ(outcome(needs_at_least("cash_flows", make_list({I(-100)}), 2)), "refused: cash_flows needs at least 2 values");
    EXPECT_EQ(outcome(needs_at_least("cash_flows", make_tuple({I(1), I(2)}), 2)), "[1.0, 2.0]");
    EXPECT_EQ(outcome(needs_at_least("cash_flows", make_list({I(1), make_str("a")}), 2)),
              "refused: cash_flows must be a finite number");
    EXPECT_EQ(outcome(needs_at_least("cash_flows", make_str("12"), 2)), "refused: cash_flows needs at least 2 values");
    // The converted floats are a new value, and the caller's list of ints is left as written.
    const PyValue flows = make_list({I(1), I(2)});
    ASSERT_TRUE(needs_at_least("cash_flows", flows, 1));
    EXPECT_EQ(qor::py::value_repr(flows), "[1, 2]");  // the input is left as it was
}

TEST(Validators, MessageIfFalse) {
    // A truthy value passes; an empty list is falsy, so the second argument becomes the refusal's
    // message.
    EXPECT_TRUE(message_if_false(PyValue::boolean(true), make_str("never")));
    const auto refused = message_if_false(make_list({}), make_str("the list is empty"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the list is empty");
}

TEST(Validators, ConcatStrs) {
    EXPECT_EQ(qor::py::value_repr(concat_strs(make_str("the two "), make_str("prices"))), "'the two prices'");
    EXPECT_EQ(qor::py::value_str(concat_strs(make_str("a"), make_str(""), make_str("b"), make_str(" c"), make_str("_"), make_str("d"))),
              "ab c_d");
}

}  // namespace
}  // namespace valmora
