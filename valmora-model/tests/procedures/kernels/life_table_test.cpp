/*
 * Tests the life-table kernels. It covers validation of a mortality table into a new float list,
 * the discount factor from an interest rate, survival probabilities as running products, and the
 * present values of term insurance and an annuity-due built on them. Results go through shown, so
 * a value, or an error's kind and message, must match exactly. Refusal cases fix the order of
 * checks: length first, then finiteness of every rate, then the 0-to-1 range, then a last rate of
 * 1 when the table must close. Years past the table, non-int years and powers past the doubles
 * surface as the runtime's Index, Type and Overflow errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/life_table.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }

// Builds the shown form of a Value error, so expected strings can be written from bare messages.
std::string value_error(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

const std::string out_of_range = value_error("each mortality rate q is a probability between 0 and 1");
const std::string open_table = value_error("the table must end with q = 1 (no one survives past its last age)");
// The minimum is one rate, so an empty table and any input not read as a sequence, such as a
// string, a float or a dict, get this message.
const std::string too_few = value_error("mortality_rates needs at least 1 values");
const std::string not_finite = value_error("mortality_rates must be a finite number");

TEST(LifeTable, ValidTablesComeBackAsFloats) {
    const struct {
        PyValue rates;
        bool must_close;
        std::string expected;
    } cases[] = {
        {floats({0.1, 0.3, 0.6, 1}), true, "[0.1, 0.3, 0.6, 1.0]"},
        {list({I(0), I(1)}), true, "[0.0, 1.0]"},
        {floats({1}), true, "[1.0]"},
        {qor::py::make_tuple({F(0.1), I(1)}), true, "[0.1, 1.0]"},  // a tuple is read like a list
        {floats({0.1, 0.3, 0.6}), false, "[0.1, 0.3, 0.6]"},       // an open table ends anywhere
        {floats({0.0, 1.0, 0.5}), false, "[0.0, 1.0, 0.5]"},       // 0 and 1 pass anywhere
    };
    for (const auto& c : cases) EXPECT_EQ(shown(require_mortality_table(c.rates, c.must_close)), c.expected);
}

TEST(LifeTable, TablesAreRefusedInOrder) {
    const struct {
        PyValue rates;
        bool must_close;
        std::string expected;
    } cases[] = {
        {floats({}), false, too_few},
        {qor::py::make_str("0.1, 1"), false, too_few},
        {F(0.5), true, too_few},
        {qor::py::make_dict({}), true, too_few},
        // Every rate is finite before any is compared with the range.
        {list({F(2.0), PyValue::boolean(true)}), true, not_finite},
        {floats({0.1, nan, 1}), true, not_finite},
        {floats({0.1, inf}), false, not_finite},
        {list({F(0.1), qor::py::make_str("x")}), false, not_finite},
        {floats({0.1, 0.3, 0.6, 2}), true, out_of_range},
        {floats({0.1, 0.3, 0.6, 2}), false, out_of_range},
        {floats({-0.01, 1}), true, out_of_range},
        // The range before the closing rate.
        {floats({1.5, 0.3}), true, out_of_range},
        {floats({0.1, 0.3, 0.6}), true, open_table},
        {floats({0.1, 0.9999}), true, open_table},
    };
    // Each case fails the first check it reaches. For example, [2.0, True] would fail the range at
    // its first rate, yet fails finiteness on the bool, so every rate is checked for finiteness
    // before any range check.
    for (const auto& c : cases) {
        EXPECT_EQ(shown(require_mortality_table(c.rates, c.must_close)), c.expected) << shown(c.rates);
    }
}

// The factor is 1 / (1 + rate): 0.05 gives 0.9523809523809523 and -0.5 gives 1 / 0.5 = 2.0. Rates
// of exactly -1 or 1 and beyond are refused, and a bool is refused as not a finite number.
TEST(LifeTable, DiscountFactor) {
    const struct {
        PyValue rate;
        std::string expected;
    } cases[] = {
        {F(0.05), "0.9523809523809523"},
        {F(0.0), "1.0"},
        {I(0), "1.0"},
        {F(-0.5), "2.0"},
        {F(0.99), "0.5025125628140703"},
        {F(1.0), value_error("interest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)")},
        {F(-1.0), value_error("interest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)")},
        {F(3.0), value_error("interest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)")},
        {PyValue::boolean(false), value_error("interest_rate must be a finite number")},
        {F(nan), value_error("interest_rate must be a finite number")},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(actuarial_discount_factor(c.rate)), c.expected) << shown(c.rate);
}

// Survival starts at 1.0 and multiplies by (1 - q) at each age, so the list is one longer than the
// table: 0.9, then 0.9 x 0.7 = 0.63, then 0.63 x 0.4 = 0.252, then 0.0 after q = 1.
TEST(LifeTable, SurvivalListsAreExactProducts) {
    const struct {
        PyValue q;
        std::string expected;
    } cases[] = {
        {floats({0.1, 0.3, 0.6, 1}), "[1.0, 0.9, 0.63, 0.252, 0.0]"},
        {floats({0.0, 1.0}), "[1.0, 1.0, 0.0]"},
        {floats({1.0}), "[1.0, 0.0]"},
        // After a rate of 1 no one survives, whatever follows.
        {floats({0.5, 1.0, 0.2}), "[1.0, 0.5, 0.0, 0.0]"},
        {qor::py::make_tuple({F(0.5)}), "[1.0, 0.5]"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(survival_probabilities(c.q)), c.expected);
}

TEST(LifeTable, PresentValues) {
    const PyValue closed = floats({0.1, 0.3, 0.6, 1});
    const PyValue open = floats({0.01, 0.02, 0.03});
    // v is the discount factor for one year, passed in directly rather than as a rate.
    const PyValue v5 = F(1 / 1.05);
    const PyValue v4 = F(1 / 1.04);
    const struct {
        const char* what;
        PyResult<PyValue> value;
        double expected;
    } cases[] = {
        {"A over the closed table", term_insurance_apv(closed, v5, I(4)), 0.8739876903142209},
        {"a-due over the closed table", annuity_due_apv(closed, v5, I(4)), 2.6462585034013606},
        {"A over three years", term_insurance_apv(open, v4, I(3)), 0.05379672564861173},
        {"a-due over three years", annuity_due_apv(open, v4, I(3)), 2.848927514792899},
        // One year: v q_0 computed as (v^1 x 1.0) x q_0, two units off the double of 0.01 / 1.04.
        {"A over one year", term_insurance_apv(open, v4, I(1)), 0.009615384615384614},
        {"a-due over one year", annuity_due_apv(open, v4, I(1)), 1.0},
        {"no years", term_insurance_apv(open, v4, I(0)), 0.0},
        {"negative years", annuity_due_apv(open, v4, I(-2)), 0.0},
        {"true counts as one year", term_insurance_apv(open, v4, PyValue::boolean(true)), 0.009615384615384614},
        {"false as none", annuity_due_apv(open, v4, PyValue::boolean(false)), 0.0},
        // The annuity reads only the survival list, one longer than the table.
        {"a-due one past the table", annuity_due_apv(open, v4, I(4)), 3.685556653959945},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.value) << c.what << ": " << shown(c.value);
        // Doubles are compared with ==, so these numbers pin the kernel's order of
        // multiplications.
        EXPECT_EQ(c.value->as_float(), c.expected) << c.what;
    }
    // For a closed table every life dies within it: A + (1 - v) a-due = 1.
    const double A = term_insurance_apv(closed, v5, I(4))->as_float();
    const double a = annuity_due_apv(closed, v5, I(4))->as_float();
    // With q ending at 1, survival reaches 0 within the table: 0.8739876903142209 + 0.047619... x
    // 2.6462585034013606 comes to 1 within 1e-15.
    EXPECT_NEAR(A + (1 - 1 / 1.05) * a, 1.0, 1e-15);
}

TEST(LifeTable, YearsBeyondTheTableOrNotAnIntGiveNoAnswer) {
    const PyValue q = floats({0.01, 0.02, 0.03});
    const PyValue v = F(1 / 1.04);
    // Term insurance reads q at each year, so 4 years over a 3-rate table index past it. The
    // annuity reads the survival list of length 4, so 5 years is the first to fail.
    EXPECT_EQ(shown(term_insurance_apv(q, v, I(4))), "Index");
    EXPECT_EQ(shown(annuity_due_apv(q, v, I(5))), "Index");
    // A float count of years is refused even when it is whole, as is a string.
    EXPECT_EQ(shown(term_insurance_apv(q, v, F(3.0))), "Type(\"an integer is required\")");
    EXPECT_EQ(shown(annuity_due_apv(q, v, qor::py::make_str("3"))), "Type(\"an integer is required\")");
    // The survival list's error comes before the years are looked at.
    EXPECT_EQ(shown(term_insurance_apv(F(1.0), v, F(3.0))), "Type(\"object is not iterable\")");
}

TEST(LifeTable, DiscountingPastTheDoublesIsAnOverflow) {
    // v = 10: v^308 is finite, v^309 is not.
    std::vector<double> rates(400, 0.0);
    rates.back() = 1.0;
    const PyValue q = floats(rates);
    // With all rates 0 until the last, survival stays 1, and 309 years sum 10^0 to 10^308, which
    // is (10^309 - 1) / 9, about 1.111e308.
    EXPECT_EQ(shown(annuity_due_apv(q, F(10.0), I(309))), "1.1111111111111112e+308");
    // 310 years needs 10^309, which is past the largest double.
    EXPECT_EQ(shown(annuity_due_apv(q, F(10.0), I(310))), "Overflow");
    // Term insurance over 400 years reaches the same power, 10^309, and fails there even though
    // every q before the last is 0.
    EXPECT_EQ(shown(term_insurance_apv(q, F(10.0), I(400))), "Overflow");
}

}  // namespace
}  // namespace valmora
