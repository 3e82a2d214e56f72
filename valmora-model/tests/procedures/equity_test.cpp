/*
 * Tests the forward-price, dividend-discount, CAPM and WACC procedures by three routes: the native
 * dispatcher with coerced named inputs, `solve_as` with positional Python-style values, and full
 * requests through the shared `ask` and `expect_*` helpers. Builders at the top assemble the named
 * inputs each procedure reads. Table-driven tests pair each input set with expected outputs or an
 * expected refusal message. Many refusal cases break several inputs at once, so the expected
 * message shows which check runs first. Further tests compare answers with high-precision
 * references, check that omitted optional inputs match stated defaults, and time extreme inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/objects.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::coerce::CoercedValue;

// ---- forwards, dividend discount models, CAPM and WACC as the dispatcher serves them ----

ProcedureOutcome dispatch(std::string_view key, const CoercedInputs& inputs) { return dispatch_native(key, inputs); }

// Arguments are positional and follow each procedure's parameter order as the refusal tables use
// it. For example, `gordon_growth` takes required_return, growth, dividend, next_dividend, and
// `two_stage_ddm` takes dividend, high_growth, high_growth_years, stable_growth, required_return.
PyResult<PyValue> solve(std::string_view key, std::vector<PyValue> arguments) { return solve_as(key, arguments); }

// Wraps a C string as a Python string value; the refusal tables use it to pass text where a number
// or a list is expected.
PyValue S(const char* text) { return qor::py::make_str(text); }
// Builds a Python list of floats, one `F` item per double, in order; an empty vector gives an
// empty list, which the dividend solver refuses.
PyValue list(std::vector<double> xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(F(x));
    return qor::py::make_list(std::move(items));
}
// A default-constructed value, passed in the optional dividend slots of the Gordon models to leave
// that dividend out. Leaving out both D0 and D1 gets the same "not both" refusal as giving both.
const PyValue None;

// Starts from spot, rate and time, then applies the extra entries with `insert_or_assign`. An
// extra entry can therefore replace one of the three base inputs, as the hostile case that swaps
// in a text spot does.
CoercedInputs forward(double spot, double rate, double time, std::vector<std::pair<const char*, CoercedValue>> extra = {}) {
    CoercedInputs inputs = coerced({{"spot", number(spot)}, {"rate", number(rate)}, {"time", number(time)}});
    // Applied after the base inputs, so a later entry for the same symbol wins over both the base
    // value and any earlier extra entry.
    for (auto& [symbol, value] : extra) inputs.insert_or_assign(symbol, std::move(value));
    return inputs;
}

// Fixes spot 50 and rate 5% so the dividend cases differ only in their dividend lists, their times
// and the horizon. Equal-length lists give one time per dividend.
CoercedInputs with_dividends(std::vector<double> dividends, std::vector<double> times, double time = 1) {
    return forward(50, 0.05, time, {{"dividends", vector(std::move(dividends))}, {"dividend_times", vector(std::move(times))}});
}

// Has no fixed keys, because the Gordon models take either the dividend just paid or the next one,
// and each case picks which (or both, or neither).
CoercedInputs gordon(std::vector<std::pair<const char*, CoercedValue>> entries) {
    CoercedInputs inputs;
    for (auto& [symbol, value] : entries) inputs.emplace(symbol, std::move(value));
    return inputs;
}

// The year count is passed as an integer value, unlike the other inputs, so that the whole-number
// check and the 1..200 range apply to it as the solver expects.
CoercedInputs two_stage(double dividend, double high_growth, std::int64_t years, double stable_growth, double required_return) {
    return coerced({{"dividend", number(dividend)}, {"high_growth", number(high_growth)},
                    {"high_growth_years", CoercedValue::integer(years)}, {"stable_growth", number(stable_growth)},
                    {"required_return", number(required_return)}});
}

// Builds the three CAPM inputs; the expected outputs below fit expected_return = risk_free + beta
// × (market_return − risk_free).
CoercedInputs capm(double risk_free, double beta, double market_return) {
    return coerced({{"risk_free", number(risk_free)}, {"beta", number(beta)}, {"market_return", number(market_return)}});
}

// Builds the five WACC inputs; weights come from equity and debt over their sum, and debt cost is
// taken after tax.
CoercedInputs wacc(double equity, double debt, double cost_of_equity, double cost_of_debt, double tax_rate) {
    return coerced({{"equity_value", number(equity)}, {"debt_value", number(debt)}, {"cost_of_equity", number(cost_of_equity)},
                    {"cost_of_debt", number(cost_of_debt)}, {"tax_rate", number(tax_rate)}});
}

// ---- values ----

TEST(Forwards, Values) {
    // Worked numbers: 100·e^((0.05−0.02)·0.5) = 100·e^0.015 ≈ 101.5113 with carry 0.03, and
    // 1800·e^((0.04+0.01)·1) ≈ 1892.288 with carry 0.05. For the two dividends, 0.75e^−0.0125 +
    // 0.75e^−0.0375 ≈ 1.4631, and (50 − 1.4631)·e^0.05 ≈ 51.0255.
    const StatedCase cases[] = {
        {"income yield", "forward_price", forward(100, 0.05, 0.5, {{"dividend_yield", number(0.02)}}),
         {figures("forward", "101.5113065"), bits("cost_of_carry", 0.030000000000000002)}},
        {"storage cost", "forward_price", forward(1800, 0.04, 1, {{"storage_cost", number(0.01)}}),
         {figures("forward", "1892.287973"), bits("cost_of_carry", 0.05)}},
        {"delivery today is the spot", "forward_price", forward(100, 0.05, 0, {{"dividend_yield", number(0.02)}}),
         {bits("forward", 100.0), bits("cost_of_carry", 0.030000000000000002)}},
        {"known dividends", "forward_price_dividends", with_dividends({0.75, 0.75}, {0.25, 0.75}),
         {figures("forward", "51.02546198"), figures("pv_dividends", "1.463079164")}},
        {"a dividend on the delivery date", "forward_price_dividends", with_dividends({0.75}, {1}),
         {within("forward", (50 - 0.75 * std::exp(-0.05)) * std::exp(0.05), 1e-12), within("pv_dividends", 0.75 * std::exp(-0.05), 1e-15)}},
        // Negative dividends are accepted.
        {"a negative dividend", "forward_price_dividends", with_dividends({-0.75}, {0.5}),
         {within("forward", (50 + 0.75 * std::exp(-0.025)) * std::exp(0.05), 1e-12), within("pv_dividends", -0.75 * std::exp(-0.025), 1e-15)}},
    };
    // Each case names its procedure, inputs and expected outputs, and `expect_stated` checks them
    // together. The label in each case is there to identify a failure.
    for (const StatedCase& c : cases) expect_stated(c);
}

TEST(DividendDiscount, Values) {
    // Worked numbers: from D0 = 2, D1 = 2·1.04 = 2.08 and 2.08/(0.10−0.04) ≈ 34.667. From D1 = 3,
    // the price is 3/0.10 = 30. The implied return is 2.08/50 + 0.04 = 0.0816. For two stages, the
    // terminal value is 2·1.15^5·1.04/0.06 ≈ 69.727; discounted by 1.1^5 it is ≈ 43.295, and
    // adding the ≈ 11.449 of five high-growth dividends gives ≈ 54.744.
    const StatedCase cases[] = {
        {"Gordon from D0", "gordon_growth",
         gordon({{"required_return", number(0.1)}, {"growth", number(0.04)}, {"dividend", number(2)}}),
         {bits("price", 34.666666666666664), bits("next_dividend", 2.08), bits("dividend_yield", 0.060000000000000005)}},
        {"Gordon from D1", "gordon_growth",
         gordon({{"required_return", number(0.12)}, {"growth", number(0.02)}, {"next_dividend", number(3)}}),
         {bits("price", 30.000000000000004), bits("next_dividend", 3.0), bits("dividend_yield", 0.09999999999999999)}},
        {"a negative dividend prices negative", "gordon_growth",
         gordon({{"required_return", number(0.1)}, {"growth", number(0.04)}, {"dividend", number(-2)}}),
         {figures("price", "-34.67"), bits("next_dividend", -2.08), bits("dividend_yield", 0.060000000000000005)}},
        {"implied return from D0", "gordon_implied_return",
         gordon({{"price", number(50)}, {"growth", number(0.04)}, {"dividend", number(2)}}),
         {bits("required_return", 0.0816), bits("dividend_yield", 0.0416), bits("next_dividend", 2.08)}},
        {"implied return from D1", "gordon_implied_return",
         gordon({{"price", number(40)}, {"growth", number(0.05)}, {"next_dividend", number(2)}}),
         {bits("required_return", 0.1), bits("dividend_yield", 0.05), bits("next_dividend", 2.0)}},
        {"two stages", "two_stage_ddm", two_stage(2, 0.15, 5, 0.04, 0.1),
         {figures("price", "54.744162"), figures("terminal_value", "69.727049"), figures("pv_terminal", "43.295012"),
          figures("pv_high_growth_dividends", "11.449150")}},
        {"one growth rate throughout is Gordon's price", "two_stage_ddm", two_stage(2, 0.04, 5, 0.04, 0.1),
         {within("price", 34.666666666666664, 1e-13), within("terminal_value", 2 * std::pow(1.04, 6) / 0.06, 1e-12),
          within("pv_terminal", 34.666666666666664 * std::pow(1.04 / 1.1, 5), 1e-12),
          within("pv_high_growth_dividends", 34.666666666666664 * (1 - std::pow(1.04 / 1.1, 5)), 1e-12)}},
    };
    // Beyond the tables, a few boundary inputs are checked only for being solved, not for their
    // figures.
    for (const StatedCase& c : cases) expect_stated(c);
    // The longest first stage is accepted; shrinking dividends too.
    EXPECT_TRUE(solve("two_stage_ddm", {F(2), F(0.15), I(200), F(0.04), F(0.1)}));
    // Negative high and stable growth are both inside (−1, 1), and −0.2 is below the 10% return,
    // so a shrinking dividend stream is priced.
    EXPECT_TRUE(solve("two_stage_ddm", {F(2), F(-0.5), I(10), F(-0.2), F(0.1)}));
    // A growth just below the required return gives a very large price.
    const auto huge = solve("gordon_growth", {F(0.1), F(0.09999999999999999), F(2), None});
    ASSERT_TRUE(huge);
    // `item` reads the named output from the solved result; only the order of magnitude is
    // checked, not exact digits.
    EXPECT_GT(item(*huge, "price"), 1e15);
}

TEST(CostOfCapital, Values) {
    // Worked numbers: 0.03 + 1.2·(0.09−0.03) = 0.102. A beta of −0.5 gives 0.03 − 0.03 = 0. For
    // WACC, 600/1000 = 0.6 and 0.6·0.12 + 0.4·0.06·0.75 = 0.072 + 0.018 = 0.09.
    const StatedCase cases[] = {
        {"CAPM", "capm", capm(0.03, 1.2, 0.09), {bits("expected_return", 0.102), bits("market_risk_premium", 0.06), bits("risk_premium", 0.072)}},
        {"a zero beta earns the risk-free rate", "capm", capm(0.03, 0, 0.09),
         {bits("expected_return", 0.03), bits("market_risk_premium", 0.06), bits("risk_premium", 0.0)}},
        {"a negative beta", "capm", capm(0.03, -0.5, 0.09),
         {bits("expected_return", 0.0), bits("market_risk_premium", 0.06), bits("risk_premium", -0.03)}},
        {"the market at the risk-free rate", "capm", capm(0.03, 1.2, 0.03),
         {bits("expected_return", 0.03), bits("market_risk_premium", 0.0), bits("risk_premium", 0.0)}},
        {"WACC", "wacc", wacc(600, 400, 0.12, 0.06, 0.25),
         {bits("wacc", 0.09), bits("after_tax_cost_of_debt", 0.045), bits("equity_weight", 0.6), bits("debt_weight", 0.4)}},
        {"all equity", "wacc", wacc(600, 0, 0.12, 0.06, 0.25),
         {bits("wacc", 0.12), bits("after_tax_cost_of_debt", 0.045), bits("equity_weight", 1.0), bits("debt_weight", 0.0)}},
        {"no tax", "wacc", wacc(600, 400, 0.12, 0.06, 0),
         {bits("wacc", 0.6 * 0.12 + 0.4 * 0.06), bits("after_tax_cost_of_debt", 0.06), bits("equity_weight", 0.6), bits("debt_weight", 0.4)}},
    };
    // The two calls after the table only check that large betas and negative debt costs are
    // accepted, not what they yield.
    for (const StatedCase& c : cases) expect_stated(c);
    // A beta of 1000 is finite and beta has no range check of its own, so the case is solved.
    EXPECT_TRUE(solve("capm", {F(0.03), F(1000), F(0.09)}));
    // −0.01 lies inside the cost_of_debt range (−1, 1), so a negative cost of debt is accepted.
    EXPECT_TRUE(solve("wacc", {F(600), F(400), F(0.12), F(-0.01), F(0.25)}));
}

// ---- refusals, in the order the checks run ----

TEST(Forwards, ChecksInOrder) {
    // Builds the shared range message for rates limited to the open interval (−1, 1). Both 1 and
    // −1 are refused below.
    const auto rate_message = [](const char* name) {
        return std::string(name) + " must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    };
    // Positional order for `forward_price` is spot, rate, time, dividend_yield, storage_cost; for
    // `forward_price_dividends` it is spot, rate, time, dividends, dividend_times. The first case
    // breaks spot, rate and time, yet only the spot message appears, so spot is checked first.
    // Time may be zero for `forward_price` but must be positive with dividends. Dividends worth 20
    // + 30 = 50 at a zero rate equal the spot and are refused.
    const SolverRefusal cases[] = {
        {"forward_price", {F(0), F(1), F(-1), F(1), F(1)}, "spot must be positive"},
        {"forward_price", {S("100"), F(0.05), F(1), F(0), F(0)}, "spot must be a finite number"},
        {"forward_price", {F(100), F(1), F(-1), F(1), F(1)}, "time must not be negative"},
        {"forward_price", {F(100), F(1), F(1), F(1), F(1)}, rate_message("rate")},
        {"forward_price", {F(100), F(-1), F(1), F(0), F(0)}, rate_message("rate")},
        {"forward_price", {F(100), F(0.05), F(1), F(1), F(1)}, rate_message("dividend_yield")},
        {"forward_price", {F(100), F(0.05), F(1), F(-1), F(nan)}, rate_message("dividend_yield")},
        {"forward_price", {F(100), F(0.05), F(1), F(0), F(1)}, rate_message("storage_cost")},
        {"forward_price", {F(100), F(0.05), F(1), F(0), F(inf)}, "storage_cost must be a finite number"},
        {"forward_price_dividends", {F(0), F(1), F(0), list({}), list({})}, "spot must be positive"},
        {"forward_price_dividends", {F(50), F(1), F(0), list({}), list({})}, "time must be positive"},
        {"forward_price_dividends", {F(50), F(1), F(1), list({}), list({})}, rate_message("rate")},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({}), list({})}, "dividends needs at least 1 values"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), S("0.75, 0.75"), list({0.25, 0.75})}, "dividends needs at least 1 values"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75, nan}), list({})}, "dividends must be a finite number"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75}), list({})}, "dividend_times needs at least 1 values"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75}), list({inf})}, "dividend_times must be a finite number"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75, 0.75}), list({0.25})}, "one time per dividend"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75}), list({0.25, 1.5})}, "one time per dividend"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75}), list({1.5})}, "each dividend time must lie in (0, time]"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({0.75, 0.75}), list({0.25, 0})}, "each dividend time must lie in (0, time]"},
        {"forward_price_dividends", {F(50), F(0.05), F(1), list({60}), list({0.5})}, "the dividends are worth more than the asset"},
        // Worth exactly the spot is refused too.
        {"forward_price_dividends", {F(50), F(0), F(1), list({20, 30}), list({0.5, 1})}, "the dividends are worth more than the asset"},
    };
    // Compares only the message text. The stream suffix prints the key and arguments so a failing
    // row can be told apart from the others.
    for (const SolverRefusal& c : cases) {
        // `message_of` turns the solve result into text, which is compared verbatim, so any change
        // to a refusal's wording must be matched here.
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
    }
}

TEST(DividendDiscount, ChecksInOrder) {
    // The same message covers both D0 and D1 given and neither given, as the cases below show.
    const std::string both = "give either the dividend just paid (D0) or the next dividend (D1), not both";
    const std::string infinite = "the required return must exceed the growth rate (otherwise the value is infinite)";
    // Unlike growth, the required return's range starts at 0. The case with 0 and the case with 1
    // both give this message, so both ends are excluded.
    const std::string required = "required_return must be a decimal rate between 0 and 1 (write 5% or 0.05)";
    // `{0.1, 0.1, 2, 3}` gives both dividends, yet the "infinite" message wins, so
    // return-versus-growth runs before the D0/D1 check. For the implied return, 3/2 + 0 = 1.5 and
    // 1/2 + 0.5 = 1.0 are both refused, so 100% itself is outside. For two stages, stable growth
    // is checked before the years even though the years come earlier in the argument order.
    const SolverRefusal cases[] = {
        // gordon_growth: required_return, growth, dividend.
        {"gordon_growth", {F(0), F(-1), None, None}, required},
        {"gordon_growth", {F(1), F(0.04), F(2), None}, required},
        {"gordon_growth", {F(nan), F(0.04), F(2), None}, "required_return must be a finite number"},
        {"gordon_growth", {F(0.1), F(-1), F(2), None}, "growth must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"gordon_growth", {F(0.1), F(0.1), F(2), F(3)}, infinite},
        {"gordon_growth", {F(0.02), F(0.12), F(2), None}, infinite},
        {"gordon_growth", {F(0.12), F(0.02), F(2), F(3)}, both},
        {"gordon_growth", {F(0.12), F(0.02), None, None}, both},
        {"gordon_growth", {F(0.12), F(0.02), F(inf), None}, "dividend must be a finite number"},
        {"gordon_growth", {F(0.12), F(0.02), None, S("3")}, "next_dividend must be a finite number"},
        // gordon_implied_return: price, growth, dividend, its sign, the implied return.
        {"gordon_implied_return", {F(0), F(2), None, None}, "price must be positive"},
        {"gordon_implied_return", {F(50), F(1), None, None}, "growth must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"gordon_implied_return", {F(50), F(0.04), F(2), F(2)}, both},
        {"gordon_implied_return", {F(50), F(0.04), None, None}, both},
        {"gordon_implied_return", {F(50), F(0.04), None, F(0)}, "the dividend must be positive"},
        {"gordon_implied_return", {F(50), F(0.04), F(-1), None}, "the dividend must be positive"},
        {"gordon_implied_return", {F(2), F(0), None, F(3)}, "the implied required return is outside -100%..100%"},
        {"gordon_implied_return", {F(2), F(0.5), None, F(1)}, "the implied required return is outside -100%..100%"},
        // two_stage_ddm: dividend, high_growth, stable_growth, high_growth_years, required_return, then growth below return.
        {"two_stage_ddm", {F(0), F(1), I(0), F(1), F(1)}, "dividend must be positive"},
        {"two_stage_ddm", {F(2), F(1), I(0), F(1), F(1)}, "high_growth must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"two_stage_ddm", {F(2), F(0.15), I(0), F(1), F(1)}, "stable_growth must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"two_stage_ddm", {F(2), F(0.15), I(0), F(0.04), F(1)}, "high_growth_years must be at least 1"},
        {"two_stage_ddm", {F(2), F(0.15), I(201), F(0.04), F(1)}, "high_growth_years must be at most 200"},
        {"two_stage_ddm", {F(2), F(0.15), F(5.5), F(0.04), F(1)}, "high_growth_years must be a whole number"},
        {"two_stage_ddm", {F(2), F(0.15), I(5), F(0.04), F(1)}, required},
        {"two_stage_ddm", {F(2), F(0.15), I(5), F(0.12), F(0.1)}, "the required return must exceed the stable growth rate"},
        {"two_stage_ddm", {F(2), F(0.15), I(5), F(0.1), F(0.1)}, "the required return must exceed the stable growth rate"},
    };
    // Same verbatim comparison as the forward table; the failure text carries the key and the
    // printed argument list.
    for (const SolverRefusal& c : cases) {
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
    }
}

// Growth just below the return: the prices, and the return a price implies where growth
// cancels nearly all of the dividend yield, keep their digits.
TEST(DividendDiscount, GrowthNearTheReturnKeepsItsDigits) {
    // The price is held at 50 while growth approaches the return from below, so the spread r − g
    // is tiny and cancels most digits in double arithmetic.
    const double price = 50;
    // The tiny and negative rates probe loss of digits near zero; −1e-9 gives a negative required
    // return, which the Gordon growth model refuses.
    for (const double r : {1e-15, 1e-12, 1e-9, 1e-6, -1e-9}) {
        for (const double gap : {1e-14, 1e-10, 1e-6}) {
            // For example, r = 1e-9 and gap = 1e-10 give g = 9e-10. g is rounded to a double, so
            // the true spread differs slightly from gap.
            const double g = r - gap;
            // Chosen so that D1 = D0·(1+g) comes to about gap·price and the model price stays near
            // 50 whatever the gap.
            const double d0 = gap * price / (1 + g);
            // D1 and the spread are formed in `Precise` from the exact double inputs, so the
            // reference keeps the digits that double subtraction of r and g would cancel.
            const Precise d1 = Precise(d0) * (Precise(1.0) + g);
            // Subtracting the rounded double g from r at high precision gives the spread the
            // solver should reproduce; dividend_yield is expected to equal this spread.
            const Precise spread = Precise(r) - g;
            // The required return is a decimal from 0, so a negative one is refused.
            expect_reference_values({"gordon_growth",
                                     {num("required_return", r), num("growth", g), num("dividend", d0)},
                                     {{"price", d1 / spread}, {"dividend_yield", spread}, {"next_dividend", d1}}},
                                    r > 0);
            // Gives the implied return every r, including −1e-9, since only price and dividend
            // sign are checked there. Expected: required_return = D1/price + g and dividend_yield
            // = D1/price.
            expect_reference_values({"gordon_implied_return",
                                     {num("price", price), num("growth", g), num("dividend", d0)},
                                     {{"required_return", d1 / price + g}, {"dividend_yield", d1 / price}}});
            // Two stages: high growth for n years, then stable growth just below the return.
            for (const std::int64_t years : {1, 12, 200}) {
                // Fixed high-stage growth of 8% with a first dividend of 2; only stable growth and
                // the return vary with the outer loops.
                const double high = 0.08;
                Precise high_stage = 0.0;
                // Sums 2·((1+high)/(1+r))^k for k = 1..years, the present value of each
                // high-growth dividend at the required return.
                for (std::int64_t k = 1; k <= years; ++k) {
                    // Recomputed each pass from unchanged inputs, so every term uses the same
                    // ratio; for years = 1 the sum is just 2·1.08/(1+r).
                    const Precise growth = (Precise(1.0) + high) / (Precise(1.0) + r);
                    high_stage = high_stage + Precise(2.0) * pow(growth, static_cast<double>(k));
                }
                // The dividend at the end of the high stage, 2·1.08^years; with 200 years this is
                // about 9.7e6.
                const Precise last = Precise(2.0) * pow(Precise(1.0) + high, static_cast<double>(years));
                // The terminal value is the next dividend, last·(1+g), over the tiny spread, so it
                // is very large and sensitive to the spread's digits.
                const Precise terminal = last * (Precise(1.0) + g) / spread;
                // Discounts the terminal value back over the high-growth years. The expected price
                // is this plus the high-stage sum, matching how the outputs split.
                const Precise pv_terminal = terminal / pow(Precise(1.0) + r, static_cast<double>(years));
                expect_reference_values({"two_stage_ddm",
                                         {num("dividend", 2), num("high_growth", high), count("high_growth_years", years),
                                          num("stable_growth", g), num("required_return", r)},
                                         {{"price", high_stage + pv_terminal},
                                          {"terminal_value", terminal},
                                          {"pv_terminal", pv_terminal},
                                          {"pv_high_growth_dividends", high_stage}}},
                                        r > 0);
            }
            // D1 given directly as gap·price, so the implied return is gap + g, which is close to
            // r.
            const double given_d1 = gap * price;
            expect_reference_values({"gordon_implied_return",
                                     {num("price", price), num("growth", g), num("next_dividend", given_d1)},
                                     {{"required_return", Precise(given_d1) / price + g}}});
        }
    }
}

// Positional order is risk_free, beta, market_return for `capm`, and equity_value, debt_value,
// cost_of_equity, cost_of_debt, tax_rate for `wacc`.
TEST(CostOfCapital, ChecksInOrder) {
    const auto rate_message = [](const char* name) {
        return std::string(name) + " must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    };
    // The tax rate has its own closed range [0, 0.99] rather than the shared rate range. 0.995 and
    // −0.01 are refused, and 0.99 is accepted below.
    const std::string tax = "tax_rate must lie between 0 and 0.99";
    // In the first CAPM case risk_free is 1 and beta is NaN, yet the risk_free range message wins,
    // so risk_free is checked first. For WACC, −1 and −1 fail the equity sign check, while 0 and 0
    // pass the sign checks and then fail the positive-total check, all before any rate is read.
    const SolverRefusal cases[] = {
        {"capm", {F(1), F(nan), F(1)}, rate_message("risk_free")},
        {"capm", {F(-1), F(1.2), F(0.09)}, rate_message("risk_free")},
        {"capm", {F(0.03), F(inf), F(1)}, "beta must be a finite number"},
        {"capm", {F(0.03), S("1.2"), F(1)}, "beta must be a finite number"},
        {"capm", {F(0.03), F(1.2), F(1)}, rate_message("market_return")},
        // The firm's value comes before any rate.
        {"wacc", {F(0), F(0), F(5), F(5), F(5)}, "the firm needs a positive total value"},
        {"wacc", {F(-1), F(-1), F(5), F(5), F(5)}, "equity_value must not be negative"},
        {"wacc", {F(600), F(nan), F(5), F(5), F(5)}, "debt_value must be a finite number"},
        {"wacc", {F(600), F(400), F(1), F(5), F(5)}, rate_message("cost_of_equity")},
        {"wacc", {F(600), F(400), F(0.12), F(-1), F(5)}, rate_message("cost_of_debt")},
        {"wacc", {F(600), F(400), F(0.12), F(0.06), F(0.995)}, tax},
        {"wacc", {F(600), F(400), F(0.12), F(0.06), F(-0.01)}, tax},
        {"wacc", {F(600), F(400), F(0.12), F(0.06), F(inf)}, "tax_rate must be a finite number"},
    };
    // Same verbatim message comparison as the earlier refusal tables.
    for (const SolverRefusal& c : cases) {
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
    }
    // The highest tax rate is itself accepted.
    EXPECT_EQ(message_of(solve("wacc", {F(600), F(400), F(0.12), F(0.06), F(0.99)})), "(solved)");
}

// ---- defaults ----

// Leaving out the income yield and the storage cost is giving 0.0; leaving out one of the
// two dividends of the Gordon models is giving None, in the answer and the re-check.
TEST(Equity, DefaultsInTheAnswerAndTheReCheck) {
    // Takes the inputs by value and erases one symbol from the copy, so `stated` stays whole for
    // the later variants.
    const auto without = [](CoercedInputs inputs, const char* symbol) {
        inputs.erase(inputs.find(symbol));
        return inputs;
    };
    // States both optional inputs as 0.0 explicitly; the three variants below leave out one, the
    // other, or both.
    const CoercedInputs stated = forward(100, 0.05, 0.5, {{"dividend_yield", number(0.0)}, {"storage_cost", number(0.0)}});
    const ProcedureOutcome given = dispatch("forward_price", stated);
    ASSERT_EQ(given.kind(), ProcedureOutcome::Kind::outputs);
    // Every omission variant must give the same outputs as the stated zeros and a residual of
    // exactly 0.0.
    for (const CoercedInputs& defaulted : {without(stated, "dividend_yield"), without(stated, "storage_cost"),
                                           without(without(stated, "storage_cost"), "dividend_yield")}) {
        const ProcedureOutcome outcome = dispatch("forward_price", defaulted);
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
        // Compares the whole list of output name/value pairs, so a difference in any output or its
        // order fails.
        EXPECT_EQ(outcome.output_pairs(), given.output_pairs());
        // An exact zero residual means the re-check on the defaulted inputs reproduces the answer
        // with no difference at all.
        EXPECT_EQ(outcome.residual(), 0.0);
    }
    for (const char* key : {"gordon_growth", "gordon_implied_return"}) {
        // `key` is a C string, so comparing through `string_view` compares text rather than
        // pointers.
        const bool growth_model = key == std::string_view("gordon_growth");
        // The first input differs by model: required_return 0.12 for the price, and price 40 for
        // the implied return. Each pairs with growth 0.02 and D1 = 3.
        const std::pair<const char*, CoercedValue> first = {growth_model ? "required_return" : "price", number(growth_model ? 0.12 : 40)};
        const ProcedureOutcome from_d1 = dispatch(key, gordon({first, {"growth", number(0.02)}, {"next_dividend", number(3)}}));
        ASSERT_EQ(from_d1.kind(), ProcedureOutcome::Kind::outputs) << key;
        EXPECT_EQ(from_d1.residual(), 0.0) << key;
        // Leaving out both dividends must give a message outcome with the D0/D1 text, not a
        // missing-input result.
        const ProcedureOutcome neither = dispatch(key, gordon({first, {"growth", number(0.02)}}));
        ASSERT_EQ(neither.kind(), ProcedureOutcome::Kind::message) << key;
        EXPECT_EQ(neither.message_text(), "give either the dividend just paid (D0) or the next dividend (D1), not both");
    }
}

// ---- extreme inputs ----

struct HostileCase {
    // Procedure key dispatched directly, with no request parsing in between.
    std::string key;
    CoercedInputs inputs;
    // The expected kind of ending: a message or an answer in the cases below.
    End end;
};

// Text, NaN, infinities, the largest doubles and long lists end in a message, an internal
// error or an answer, quickly. An overflow of exp or of a power is an internal error.
TEST(Forwards, HostileInputs) {
    // Ten thousand dividends of 0.001 total only 10 against a spot of 50. Their times 0.0001,
    // 0.0002, …, 1.0 all lie in (0, 1], so this long case answers.
    const std::vector<double> many(10000, 0.001);
    std::vector<double> spread(10000);
    // Times are k/10000 for k = 1..10000, strictly increasing and ending exactly at the horizon of
    // 1.
    for (std::size_t k = 0; k < spread.size(); ++k) spread[k] = static_cast<double>(k + 1) / 10000.0;
    const HostileCase cases[] = {
        {"forward_price", forward(100, 0.05, 1, {{"spot", CoercedValue::text("100")}}), End::message},
        {"forward_price", forward(100, 0.05, nan), End::message},
        {"forward_price", forward(1e308, 0.05, 1), End::answer},
        // The forward leaves the doubles, and so does a growth factor past them: the answer
        // says so.
        {"forward_price", forward(1.75e308, 0.05, 1), End::message},
        {"forward_price", forward(100, 0.05, 1e308), End::message},
        {"forward_price", forward(100, -0.05, 1e308), End::answer},
        {"forward_price_dividends", with_dividends(many, spread), End::answer},
        {"forward_price_dividends", with_dividends(many, std::vector<double>(9999, 0.5)), End::message},
        {"forward_price_dividends", with_dividends({0.75}, {0.5}, 1e308), End::message},
        {"forward_price_dividends", forward(50, -0.5, 1e308, {{"dividends", vector({0.75})}, {"dividend_times", vector({1e308})}}),
         End::message},
        {"forward_price_dividends", forward(50, 0.05, 1, {{"dividends", CoercedValue::text("0.75")}, {"dividend_times", vector({0.5})}}),
         End::message},
        // A price or terminal value past the largest double: the answer says so.
        {"two_stage_ddm", two_stage(1e308, 0.99, 200, 0.04, 0.1), End::message},
        {"two_stage_ddm", two_stage(2, 0.15, 200, 0.04, 0.1), End::answer},
        {"gordon_growth", gordon({{"required_return", number(0.1)}, {"growth", number(0.04)}, {"dividend", number(1e308)}}), End::message},
        {"gordon_implied_return", gordon({{"price", number(5e-324)}, {"growth", number(0.04)}, {"dividend", number(2)}}), End::message},
        {"capm", capm(0.03, 1e308, 0.09), End::answer},
        {"capm", capm(0.03, 1.79e308, -0.99), End::message},
        {"wacc", wacc(1.7e308, 0, 0.12, 0.06, 0.25), End::answer},
        {"wacc", wacc(5e-324, 0, 0.12, 0.06, 0.25), End::answer},
    };
    for (const HostileCase& c : cases) {
        // `steady_clock` is monotonic, so the measured time cannot be skewed by wall-clock changes
        // during dispatch.
        const auto start = std::chrono::steady_clock::now();
        const ProcedureOutcome outcome = dispatch(c.key, c.inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // On a message outcome the failure text includes the message, so an unexpected refusal
        // shows which check fired. For example, 1e308·e^0.05 ≈ 1.05e308 stays finite and answers,
        // but 1.75e308·e^0.05 exceeds the largest double and ends in a message.
        EXPECT_EQ(end_of(outcome), c.end) << c.key << (outcome.kind() == ProcedureOutcome::Kind::message ? ": " + outcome.message_text() : "");
        // Each case must finish within five seconds, which bounds work on the 10000-element lists
        // and the huge horizons.
        EXPECT_LT(seconds, 5.0) << c.key;
    }
}

// ---- through `solve`, with the model's records ----

TEST(Equity, RefusalsThroughSolve) {
    // Through `solve` the refusal is prefixed with the procedure's title and ends with a period.
    // The first WACC case has several bad inputs, but only the positive-total message appears,
    // because that check runs first.
    const RefusalCase cases[] = {
        {"gordon_growth", {num("dividend", 2), num("next_dividend", 3), num("required_return", 0.12), num("growth", 0.02)},
         "Dividend discount model (Gordon growth): give either the dividend just paid (D0) or the next dividend (D1), not both."},
        {"gordon_implied_return", {num("price", 50), num("growth", 0.04)},
         "Required return implied by the Gordon model: give either the dividend just paid (D0) or the next dividend (D1), not both."},
        {"two_stage_ddm", {num("dividend", 2), num("high_growth", 0.15), count("high_growth_years", 201), num("stable_growth", 0.04),
                           num("required_return", 0.1)},
         "Two-stage dividend discount model: high_growth_years must be at most 200."},
        {"wacc", {num("equity_value", 0), num("debt_value", 0), num("cost_of_equity", 5), num("cost_of_debt", 0.06), num("tax_rate", 2)},
         "Weighted average cost of capital: the firm needs a positive total value."},
        {"wacc", {num("equity_value", 600), num("debt_value", 400), num("cost_of_equity", 0.12), num("cost_of_debt", 0.06),
                  num("tax_rate", 0.995)},
         "Weighted average cost of capital: tax_rate must lie between 0 and 0.99."},
        {"forward_price_dividends", {num("spot", 50), num("rate", 0.05), num("time", 1), text("dividends", "[0.75]"),
                                     text("dividend_times", "[1.5]")},
         "Forward price with known dividends: each dividend time must lie in (0, time]."},
        {"forward_price_dividends", {num("spot", 50), num("rate", 0.05), num("time", 1), text("dividends", "[0.75, 0.75]"),
                                     text("dividend_times", "[0.5]")},
         "Forward price with known dividends: one time per dividend."},
        {"forward_price", {num("spot", 100), num("rate", 0.05), num("time", -1)}, "Forward price with cost of carry: time must not be negative."},
        {"capm", {num("risk_free", 1), num("beta", 1.2), num("market_return", 1)},
         "Capital asset pricing model: risk_free must be a decimal rate between -1 and 1 (write 5% or 0.05)."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    // Leaving out market_return yields the NEEDS_INPUT status rather than a refusal.
    EXPECT_EQ(ask("capm", {num("risk_free", 0.02), num("beta", 0.8)}).outcome, "NEEDS_INPUT");
}

TEST(Equity, AnswersThroughSolve) {
    // These repeat value-table figures along the request path. The WACC case uses the highest
    // accepted tax of 0.99, so after-tax debt cost is 0.06·0.01. Dividend lists are given as
    // comma-separated text here.
    const ValueCase cases[] = {
        {"gordon_growth", {num("required_return", 0.1), num("growth", 0.04), num("dividend", 2)},
         {{"price", 34.666666666666664}, {"next_dividend", 2.08}, {"dividend_yield", 0.060000000000000005}}, true},
        {"gordon_implied_return", {num("price", 50), num("growth", 0.04), num("dividend", 2)},
         {{"required_return", 0.0816}, {"dividend_yield", 0.0416}, {"next_dividend", 2.08}}, true},
        {"capm", {num("risk_free", 0.03), num("beta", 1.2), num("market_return", 0.09)},
         {{"expected_return", 0.102}, {"market_risk_premium", 0.06}, {"risk_premium", 0.072}}, true},
        {"wacc", {num("equity_value", 600), num("debt_value", 400), num("cost_of_equity", 0.12), num("cost_of_debt", 0.06),
                  num("tax_rate", 0.99)},
         {{"wacc", 0.6 * 0.12 + 0.4 * 0.06 * (1 - 0.99)}, {"after_tax_cost_of_debt", 0.06 * (1 - 0.99)}, {"equity_weight", 0.6},
          {"debt_weight", 0.4}}},
        {"forward_price", {num("spot", 100), num("rate", 0.05), num("time", 0.5), num("dividend_yield", 0.02)},
         {{"forward", 101.51130646157189}, {"cost_of_carry", 0.030000000000000002}}},
        {"forward_price_dividends", {num("spot", 50), num("rate", 0.05), num("time", 1), text("dividends", "0.75, 0.75"),
                                     text("dividend_times", "0.25, 0.75")},
         {{"forward", 51.02546198233436}, {"pv_dividends", 1.4630791636610274}}},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
    // The tolerance 5e-7 matches the six decimal places of the stated two-stage price.
    EXPECT_NEAR(output(ask("two_stage_ddm", {num("dividend", 2), num("high_growth", 0.15), count("high_growth_years", 5),
                                             num("stable_growth", 0.04), num("required_return", 0.1)}),
                       "price"),
                54.744162, 5e-7);
}

TEST(Equity, WorkLimitNeverBecomesAnAnswer) {
    // One solvable request per procedure, each also answered in the tests above.
    const Request requests[] = {
        {"forward_price", {num("spot", 1800), num("rate", 0.04), num("time", 1), num("storage_cost", 0.01)}},
        {"forward_price_dividends", {num("spot", 50), num("rate", 0.05), num("time", 1), text("dividends", "[0.75, 0.75]"),
                                     text("dividend_times", "[0.25, 0.75]")}},
        {"gordon_growth", {num("required_return", 0.12), num("growth", 0.02), num("next_dividend", 3)}},
        {"gordon_implied_return", {num("price", 40), num("growth", 0.05), num("next_dividend", 2)}},
        {"two_stage_ddm", {num("dividend", 2), num("high_growth", 0.15), count("high_growth_years", 5), num("stable_growth", 0.04),
                           num("required_return", 0.1)}},
        {"capm", {num("risk_free", 0.03), num("beta", 1.2), num("market_return", 0.09)}},
        {"wacc", {num("equity_value", 600), num("debt_value", 400), num("cost_of_equity", 0.12), num("cost_of_debt", 0.06),
                  num("tax_rate", 0.25)}},
    };
    // Each request is run through the shared helper that checks hitting a work limit never yields
    // an answer.
    for (const Request& request : requests) expect_work_limit_never_answers(request);
}

TEST(Equity, DocumentedFormsMatchTheirRecords) {
    // Covers all seven procedure keys exercised in this file.
    for (const char* key : {"capm", "forward_price", "forward_price_dividends", "gordon_growth", "gordon_implied_return",
                            "two_stage_ddm", "wacc"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
