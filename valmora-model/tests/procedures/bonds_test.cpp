#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/bond_pricing.h"
#include "py/function.h"
#include "py/subscript.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::coerce::CoercedValue;

// ---- the bond procedures as the dispatcher serves them ----

ProcedureOutcome dispatch(std::string_view key, const CoercedInputs& inputs) { return dispatch_native(key, inputs); }

PyResult<PyValue> solve(std::string_view key, std::vector<PyValue> arguments) { return solve_as(key, arguments); }

CoercedValue every(std::int64_t n) { return CoercedValue::integer(n); }

// The worked bond: 1000 face, 5% coupons twice a year for 10 years.
CoercedInputs worked_bond(double ytm) {
    return coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(10)}, {"ytm", number(ytm)},
                    {"frequency", every(2)}});
}

CoercedInputs ytm_of(double price, double face, double coupon_rate, double years, std::int64_t frequency) {
    return coerced({{"price", number(price)}, {"face", number(face)}, {"coupon_rate", number(coupon_rate)},
                    {"years", number(years)}, {"frequency", every(frequency)}});
}

// ---- expected outputs ----

// A value as printed: ten significant digits or more agree within 1e-9 relative, fewer to
// half a unit of the last printed digit.
Stated printed(const char* symbol, const char* text) { return printed_to(symbol, text, 10, 1e-9); }

// ---- values ----

TEST(Bonds, WorkedValuesInOutputOrder) {
    const StatedCase cases[] = {
        {"price", "bond_price", worked_bond(0.06),
         {printed("price", "925.6126257"), printed("current_yield", "0.05401827785"), bits("coupon", 25.0)}},
        {"price at a zero yield: face and all coupons", "bond_price", worked_bond(0.0),
         {bits("price", 1500.0), bits("current_yield", 50.0 / 1500.0), bits("coupon", 25.0)}},
        {"a par bond", "bond_price",
         coerced({{"face", number(1000)}, {"coupon_rate", number(0.06)}, {"years", number(5)}, {"ytm", number(0.06)}, {"frequency", every(1)}}),
         {printed("price", "1000.000000"), printed("current_yield", "0.06000000000"), bits("coupon", 60.0)}},
        {"duration", "bond_duration", worked_bond(0.06),
         {printed("macaulay_duration", "7.894997340"), printed("modified_duration", "7.665045961"), printed("price", "925.6126257")}},
        {"duration of a zero-coupon bond is its term", "bond_duration",
         coerced({{"face", number(1000)}, {"coupon_rate", number(0)}, {"years", number(7)}, {"ytm", number(0.05)}, {"frequency", every(1)}}),
         {printed("macaulay_duration", "7.000000000"), printed("modified_duration", "6.666666667"), printed("price", "710.6813307")}},
        {"convexity", "bond_convexity", worked_bond(0.06), {printed("convexity", "71.78539801"), printed("price", "925.6126257")}},
        {"price change", "bond_price_change",
         coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(10)}, {"ytm", number(0.06)},
                  {"yield_change", number(0.01)}, {"frequency", every(2)}}),
         {printed("duration_estimate", "-70.9486"), printed("duration_convexity_estimate", "-67.6264"),
          printed("actual_change", "-67.7367"), printed("new_price", "857.876"), printed("price", "925.613")}},
        {"zero-coupon bond, semiannual", "zero_coupon_bond",
         coerced({{"face", number(1000)}, {"ytm", number(0.05)}, {"years", number(10)}, {"compounding", CoercedValue::text("semiannual")}}),
         {printed("price", "610.270943"), printed("discount_factor", "0.610270943")}},
        {"zero-coupon bond, continuous", "zero_coupon_bond",
         coerced({{"face", number(1000)}, {"ytm", number(0.05)}, {"years", number(10)}, {"compounding", CoercedValue::text("continuous")}}),
         {printed("price", "606.530660"), bits("discount_factor", std::exp(-0.5))}},
        {"zero-coupon bond, annual by default", "zero_coupon_bond",
         coerced({{"face", number(1000)}, {"ytm", number(0.05)}, {"years", number(10)}}),
         {printed("price", "613.913254"), printed("discount_factor", "0.613913254")}},
        {"forward rate", "forward_rate",
         coerced({{"spot_rate_1", number(0.04)}, {"maturity_1", number(1)}, {"spot_rate_2", number(0.05)}, {"maturity_2", number(2)}}),
         {printed("forward_rate", "0.06009615385")}},
        {"forward rate from today is the spot rate", "forward_rate",
         coerced({{"spot_rate_1", number(0.04)}, {"maturity_1", number(0)}, {"spot_rate_2", number(0.05)}, {"maturity_2", number(2)}}),
         {within("forward_rate", 0.05, 1e-15)}},
    };
    for (const StatedCase& c : cases) expect_stated(c, 1e-9);
}

TEST(Bonds, YieldsToMaturity) {
    const StatedCase cases[] = {
        {"priced at face: the coupon rate", "bond_ytm", ytm_of(1000, 1000, 0.06, 5, 2),
         {within("ytm", 0.06, 1e-12), within("current_yield", 0.06, 1e-12)}},
        {"below face", "bond_ytm", ytm_of(925.61, 1000, 0.05, 10, 2),
         {printed("ytm", "0.0600004"), printed("current_yield", "0.0540184")}},
        {"above face", "bond_ytm", ytm_of(1268.186, 1000, 0.05, 10, 2),
         {printed("ytm", "0.0202407"), printed("current_yield", "0.0394264")}},
        {"next to the bracket's low end", "bond_ytm", ytm_of(1999, 1000, 0, 1, 1),
         {printed("ytm", "-0.4997499"), bits("current_yield", 0.0)}},
        {"next to the bracket's high end", "bond_ytm", ytm_of(501, 1000, 0, 1, 1),
         {printed("ytm", "0.9960080"), bits("current_yield", 0.0)}},
        // The low end's price overflows and counts as above any price; the bond is nearly a
        // perpetuity, whose yield is the coupon over the price.
        {"12000 monthly coupons", "bond_ytm", ytm_of(900, 1000, 0.05, 1000, 12),
         {printed("ytm", "0.0555556"), printed("current_yield", "0.0555556")}},
    };
    for (const StatedCase& c : cases) expect_stated(c, 1e-9);
}

// A bond priced at its face plus all its coupons yields nothing, at any frequency and
// length. The search can end a hair from 0 (the last bond at -2.8e-16 per period); repricing
// the flows one by one confirms the answer, and the closed form, which keeps its digits there
// through the annuity's repaid share, agrees.
TEST(Bonds, ABondPricedAtItsCouponsYieldsNothing) {
    const struct {
        double price, face, coupon_rate, years;
        std::int64_t frequency;
    } bonds[] = {
        {1500, 1000, 0.05, 10, 2},
        {1250, 1000, 0.05, 5, 1},
        {112, 100, 0.04, 3, 4},
        {118.03, 100, 0.1803, 1, 1},
    };
    for (const auto& b : bonds) {
        const ProcedureOutcome outcome = dispatch("bond_ytm", ytm_of(b.price, b.face, b.coupon_rate, b.years, b.frequency));
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << b.price;
        EXPECT_LE(std::fabs(number_of(outcome.output_pairs()[0].second)), 1e-12) << b.price;
        EXPECT_LE(outcome.residual(), 1e-9) << b.price;
    }
    const auto last = solve("bond_ytm", {F(118.03), F(100), F(0.1803), F(1), I(1)});
    ASSERT_TRUE(last);
    const PyValue y = F(item(*last, "ytm"));
    const PyValue coupon = F(100 * 0.1803);
    const auto closed_form = bond_price_at_yield(F(100), coupon, I(1), y);
    ASSERT_TRUE(closed_form);
    EXPECT_NEAR(closed_form->as_float(), 118.03, 1e-9);
    const auto residual = bond_ytm_residual(F(100), F(0.1803), I(1), I(1), y, F(118.03));
    ASSERT_TRUE(residual);
    EXPECT_LE(residual->as_float(), 1e-15);
}

// So small a yield that 1 + y rounds to 1 keeps the coupons, which the closed form's
// difference 1 - (1 + y)^-n would drop.
TEST(Bonds, AYieldThatRoundsAwayPricesAsZero) {
    for (const double ytm : {1e-17, -1e-17, 2.2e-16}) {
        const ProcedureOutcome outcome = dispatch("bond_price", worked_bond(ytm));
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << ytm;
        EXPECT_EQ(number_of(outcome.output_pairs()[0].second), 1500.0) << ytm;
    }
    EXPECT_EQ(shown(bond_price_at_yield(F(1000), F(25), I(20), F(5e-18))), "1500.0");
    EXPECT_EQ(shown(bond_price_at_yield(F(1000), F(25), I(20), I(0))), "1500.0");
}

// A yield just large enough that 1 + y does not round to 1: the closed form's 1 - (1 + y)^-n
// would keep none of the coupons' digits (6e-16 a year priced the bond at 1370.07); the
// price stays that of the flows, a hair under face plus coupons.
TEST(Bonds, ATinyYieldKeepsTheCouponsWorth) {
    for (const double ytm : {6e-16, -6e-16, 1e-14, 1e-10, 1e-6}) {
        const ProcedureOutcome outcome = dispatch("bond_price", worked_bond(ytm));
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << ytm;
        const double price = number_of(outcome.output_pairs()[0].second);
        // d price / d ytm at 0 is -(25 x 210 + 1000 x 20) / 2 per unit of the yearly yield.
        EXPECT_NEAR(price, 1500.0 - 12625.0 * ytm, 1e-9 + 1e-3 * std::fabs(ytm) * 12625.0) << ytm;
    }
}

// A level-coupon bond at 200 bits at the nominal yield `ytm`: its price, Macaulay duration
// and convexity over n periods of m a year.
struct PreciseBond {
    Precise price = 0.0;
    Precise macaulay = 0.0;
    Precise convexity = 0.0;
};

PreciseBond precise_bond(double face, double coupon_rate, const Precise& ytm, double m, double n) {
    const Precise one = 1.0;
    const Precise v = one / (one + ytm / m);
    const Precise coupon = Precise(face) * coupon_rate / m;
    Precise price = 0.0;
    Precise timed = 0.0;
    Precise curved = 0.0;
    for (double k = 1; k <= n; ++k) {
        const Precise flow = k == n ? coupon + face : coupon;
        const Precise worth = flow * pow(v, Precise(k));
        price = price + worth;
        timed = timed + worth * (k / m);
        curved = curved + flow * (k * (k + 1)) * pow(v, Precise(k + 2));
    }
    return {price, timed / price, curved / (Precise(m) * m * price)};
}

// Near a zero yield 1 + y keeps few of the yield's digits, and the closed forms of prices and
// rates are differences of nearly equal numbers. Each answer of the bond, term-structure and
// forward procedures agrees with the formulas worked at 200 bits on the same inputs: bonds of
// 1, 12 and 360 coupon periods at 1 and 12 coupons a year, spot rates and income yields 1e-14,
// 1e-10 and 1e-6 below the rate.
TEST(Bonds, AgreesWithAHighPrecisionReferenceNearZero) {
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    const double below_the_rate[] = {1e-14, 1e-10, 1e-6};
    const double face = 1000;
    const double coupon_rate = 0.05;
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        for (const double m : {1.0, 12.0}) {
            for (const double n : {1.0, 12.0, 360.0}) {
                const PreciseBond at_r = precise_bond(face, coupon_rate, r, m, n);
                const Precise modified = at_r.macaulay / (one + Precise(r) / m);
                const std::vector<InputEntry> bond = {num("face", face), num("coupon_rate", coupon_rate), num("ytm", r),
                                                      num("years", n / m), num("frequency", m)};
                cases.push_back({"bond_price", bond, {{"price", at_r.price}, {"current_yield", Precise(face) * coupon_rate / at_r.price}}});
                cases.push_back({"bond_duration",
                                 bond,
                                 {{"macaulay_duration", at_r.macaulay}, {"modified_duration", modified}, {"price", at_r.price}}});
                cases.push_back({"bond_convexity", bond, {{"convexity", at_r.convexity}, {"price", at_r.price}}});
                // The yield moves by the small rate, from 5% or from the small rate itself.
                for (const double ytm : {0.05, r}) {
                    const PreciseBond before = precise_bond(face, coupon_rate, ytm, m, n);
                    const PreciseBond after = precise_bond(face, coupon_rate, Precise(ytm) + r, m, n);
                    const Precise slope = -(before.macaulay / (one + Precise(ytm) / m)) * before.price * r;
                    cases.push_back({"bond_price_change",
                                     {num("face", face), num("coupon_rate", coupon_rate), num("ytm", ytm), num("years", n / m),
                                      num("yield_change", r), num("frequency", m)},
                                     {{"duration_estimate", slope},
                                      {"duration_convexity_estimate", slope + before.convexity * before.price * r * r / 2.0},
                                      {"actual_change", after.price - before.price},
                                      {"price", before.price}}});
                }
            }
        }
        // Over a million periods the rounding of 1 + y / m, once per period, would show.
        for (const double years : {1.0, 30.0, 360.0, 100000.0}) {
            for (const auto& [compounding, m] : {std::pair{"annual", 1.0}, std::pair{"monthly", 12.0}}) {
                const Precise discount_factor = pow(one + Precise(r) / m, -(Precise(m) * years));
                cases.push_back({"zero_coupon_bond",
                                 {num("face", face), num("ytm", r), num("years", years), text("compounding", compounding)},
                                 {{"price", face * discount_factor}, {"discount_factor", discount_factor}}});
            }
        }
        for (const double years : {1.0, 30.0, 360.0}) {
            const Precise continuous = exp(-(Precise(r) * years));
            cases.push_back({"zero_coupon_bond",
                             {num("face", face), num("ytm", r), num("years", years), text("compounding", "continuous")},
                             {{"price", face * continuous}, {"discount_factor", continuous}}});
            for (const double d : below_the_rate) {
                const double t1 = years;
                for (const double later : {1.0, 12.0, 360.0}) {
                    const double t2 = t1 + later;
                    const Precise ratio = pow(one + r, Precise(t2)) / pow(one + (r - d), Precise(t1));
                    cases.push_back({"forward_rate",
                                     {num("spot_rate_1", r - d), num("maturity_1", t1), num("spot_rate_2", r), num("maturity_2", t2)},
                                     {{"forward_rate", pow(ratio, one / (Precise(t2) - t1)) - one}}});
                }
                const double spot = 100;
                const double storage_cost = 1e-6;
                const double dividend_yield = r + storage_cost - d;  // nearly offsets the costs
                const Precise carry = Precise(r) + storage_cost - dividend_yield;
                cases.push_back({"forward_price",
                                 {num("spot", spot), num("rate", r), num("time", years), num("dividend_yield", dividend_yield),
                                  num("storage_cost", storage_cost)},
                                 {{"forward", spot * exp(carry * years)}, {"cost_of_carry", carry}}});
            }
            const Precise pv_dividends = exp(-(Precise(r) * (years / 2))) + exp(-(Precise(r) * years));
            cases.push_back({"forward_price_dividends",
                             {num("spot", 100), num("rate", r), num("time", years), flows("dividends", {1, 1}),
                              flows("dividend_times", {years / 2, years})},
                             {{"forward", (Precise(100.0) - pv_dividends) * exp(Precise(r) * years)}, {"pv_dividends", pv_dividends}}});
        }
    }
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

// The price at the yield per period y in closed form, c (1 - v^n) / y + F v^n with
// v = 1 / (1 + y), or c n + F at a zero yield; at 200 bits it keeps its digits at every yield
// these tests take.
Precise precise_closed_price(double face, double coupon_rate, const Precise& ytm, double m, double n) {
    const Precise one = 1.0;
    const Precise y = ytm / m;
    const Precise coupon = Precise(face) * coupon_rate / m;
    if (y.is_zero()) return coupon * n + face;
    const Precise discount = pow(one / (one + y), Precise(n));
    return coupon * (one - discount) / y + Precise(face) * discount;
}

// The exact change of the price, next to the switch from the difference of the two prices to
// the sum of the flows' changes: bonds of 1 to 12,000 coupon periods, yields per period on
// both sides of the zone near zero and further out, and changes of the yield from a
// thousandth of a basis point to ten percent, either way. Over 12,000 periods each price
// carries some 1e-12 of itself, which the plain difference of a change of 0.1% of the price
// magnifies a thousandfold.
TEST(Bonds, PriceChangeAgreesWithAHighPrecisionReferenceNextToItsSwitch) {
    const double face = 1000;
    const double coupon_rate = 0.03;
    const std::pair<double, double> terms[] = {{1, 1}, {1, 12}, {30, 2}, {1000, 1}, {1000, 12}};  // years, frequency
    const double rates_per_period[] = {9.99e-5, 1e-4, 1.0001e-4, 1e-3, 1.001e-3, 0.002 / 12};
    const double changes[] = {1e-7, 1e-6, 2.860174407743811e-06, 1e-5, 1e-4, 1e-3, 1e-2, 0.1};
    for (const auto& [years, m] : terms) {
        const double n = years * m;
        for (const double rate : rates_per_period) {
            const double ytm = rate * m;
            const Precise price = precise_closed_price(face, coupon_rate, ytm, m, n);
            for (const double change : changes) {
                for (const double dy : {change, -change}) {
                    const Precise new_price = precise_closed_price(face, coupon_rate, Precise(ytm) + dy, m, n);
                    ReferenceCase c{"bond_price_change",
                                    {num("face", face), num("coupon_rate", coupon_rate), num("ytm", ytm), num("years", years),
                                     num("yield_change", dy), num("frequency", m)},
                                    {{"actual_change", new_price - price}}};
                    c.tolerance = power_tolerance(n);
                    expect_reference_values(c);
                }
            }
        }
    }
}

// The prices of the duration and convexity sum the flows, the bond price's is the closed
// form: they agree to rounding, and each keeps its own.
TEST(Bonds, EachPriceKeepsItsOwnComputation) {
    const auto price = solve("bond_price", {F(1000), F(0.05), F(0.06), F(10), I(2)});
    const auto duration = solve("bond_duration", {F(1000), F(0.05), F(0.06), F(10), I(2)});
    const auto convexity = solve("bond_convexity", {F(1000), F(0.05), F(0.06), F(10), I(2)});
    ASSERT_TRUE(price && duration && convexity);
    EXPECT_EQ(item(*price, "price"), 925.6126256977225);
    EXPECT_EQ(item(*duration, "price"), 925.6126256977227);
    expect_close(item(*convexity, "price"), 925.6126256977225, "convexity price");

    // No change of the yield: both estimates are zero, the exact change only rounding.
    const auto change = solve("bond_price_change", {F(1000), F(0.05), F(0.06), F(10), F(0.0), I(2)});
    ASSERT_TRUE(change);
    EXPECT_EQ(item(*change, "duration_estimate"), -0.0);
    EXPECT_EQ(item(*change, "duration_convexity_estimate"), 0.0);
    EXPECT_NE(item(*change, "actual_change"), 0.0);
    EXPECT_LT(std::fabs(item(*change, "actual_change")), 1e-12);
}

// ---- refusals ----

struct Refusal {
    std::string key;
    std::vector<PyValue> arguments;  // in the solver's order
    std::string message;
};

// Arguments of the price, duration and convexity: face, coupon_rate, ytm, years, frequency.
std::vector<PyValue> bond(PyValue face, PyValue coupon_rate, PyValue ytm, PyValue years, PyValue frequency) {
    return {std::move(face), std::move(coupon_rate), std::move(ytm), std::move(years), std::move(frequency)};
}

PyValue S(const char* text) { return qor::py::make_str(text); }

// Only the first failing check is reported, in the order face, coupon_rate, frequency,
// years and its periods, then the yield; every later input below is bad too.
TEST(Bonds, ChecksOfTheBondInOrder) {
    const std::string rate_message = "ytm must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const Refusal cases[] = {
        {"bond_price", bond(F(0), F(2), F(5), F(-1), I(5)), "face must be positive"},
        {"bond_price", bond(F(nan), F(2), F(5), F(-1), I(5)), "face must be a finite number"},
        {"bond_duration", bond(F(-inf), F(2), F(5), F(-1), I(5)), "face must be a finite number"},
        {"bond_convexity", bond(S("1000"), F(0.05), F(0.06), F(10), I(2)), "face must be a finite number"},
        {"bond_price", bond(PyValue::boolean(true), F(0.05), F(0.06), F(10), I(2)), "face must be a finite number"},
        {"bond_price", bond(F(1000), F(inf), F(5), F(-1), I(5)), "coupon_rate must be a finite number"},
        {"bond_price", bond(F(1000), F(1), F(5), F(-1), I(5)), "coupon_rate must be a decimal between 0 and 1 (write 5% or 0.05)"},
        {"bond_price", bond(F(1000), F(-0.01), F(5), F(-1), I(5)), "coupon_rate must be a decimal between 0 and 1 (write 5% or 0.05)"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(-1), I(5)), "frequency is 1, 2, 3, 4, 6 or 12 coupons a year"},
        {"bond_duration", bond(F(1000), F(0.05), F(5), F(-1), I(7)), "frequency is 1, 2, 3, 4, 6 or 12 coupons a year"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(-1), I(24)), "frequency must be at most 12"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(-1), I(0)), "frequency must be at least 1"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(-1), F(2.5)), "frequency must be a whole number"},
        {"bond_convexity", bond(F(1000), F(0.05), F(5), F(-1), S("2")), "frequency must be a whole number"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(0), I(2)), "years must be positive"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(nan), I(2)), "years must be a finite number"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(1000.5), I(2)), "years must be at most 1000"},
        {"bond_duration", bond(F(1000), F(0.05), F(5), F(1e308), I(12)), "years must be at most 1000"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(10.25), I(2)),
         "years times the number of payments per year must be a whole number of periods (at least 1)"},
        {"bond_price", bond(F(1000), F(0.05), F(5), F(0.25), I(1)),
         "years times the number of payments per year must be a whole number of periods (at least 1)"},
        {"bond_price", bond(F(1000), F(0.05), F(1), F(10), I(2)), rate_message},
        {"bond_duration", bond(F(1000), F(0.05), F(-1), F(10), I(2)), rate_message},
        {"bond_convexity", bond(F(1000), F(0.05), F(nan), F(10), I(2)), "ytm must be a finite number"},
        {"bond_convexity", bond(F(1000), F(0.05), S("0.06"), F(10), I(2)), "ytm must be a finite number"},
    };
    for (const Refusal& c : cases) EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
}

TEST(Bonds, ChecksOfTheYieldAndThePriceChange) {
    const std::string no_yield = "no yield between -50% and 100% per period gives this price";
    const std::string kept_yield = "yield_change must keep the yield between -100% and 100% (and |change| < 50%)";
    const Refusal cases[] = {
        // The bond is checked before its price.
        {"bond_ytm", {F(0), F(-1), F(0.05), F(10), I(2)}, "face must be positive"},
        {"bond_ytm", {F(-5), F(1000), F(0.05), F(10.25), I(2)},
         "years times the number of payments per year must be a whole number of periods (at least 1)"},
        {"bond_ytm", {F(0), F(1000), F(0.05), F(10), I(2)}, "price must be positive"},
        {"bond_ytm", {F(nan), F(1000), F(0.05), F(10), I(2)}, "price must be a finite number"},
        {"bond_ytm", {F(10), F(1000), F(0.05), F(10), I(2)}, no_yield},
        // The values at -50% and at 100% per period: a gap of exactly 0 brackets nothing.
        {"bond_ytm", {F(2000), F(1000), F(0), F(1), I(1)}, no_yield},
        {"bond_ytm", {F(500), F(1000), F(0), F(1), I(1)}, no_yield},
        {"bond_ytm", {F(1e308), F(1000), F(0.05), F(10), I(2)}, no_yield},
        {"bond_price_change", {F(1000), F(0.05), F(1), F(10), F(nan), I(2)}, "ytm must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"bond_price_change", {F(1000), F(0.05), F(0.06), F(10), F(inf), I(2)}, "yield_change must be a finite number"},
        {"bond_price_change", {F(1000), F(0.05), F(0.06), F(10), S("0.01"), I(2)}, "yield_change must be a finite number"},
        {"bond_price_change", {F(1000), F(0.05), F(0.06), F(10), F(0.5), I(2)}, kept_yield},
        {"bond_price_change", {F(1000), F(0.05), F(0.06), F(10), F(-0.5), I(2)}, kept_yield},
        {"bond_price_change", {F(1000), F(0.05), F(0.6), F(10), F(0.45), I(2)}, kept_yield},
        {"bond_price_change", {F(1000), F(0.05), F(-0.6), F(10), F(-0.45), I(2)}, kept_yield},
        {"bond_price_change", {F(1000), F(0.05), F(0.06), F(10), F(1), I(2)}, kept_yield},
    };
    for (const Refusal& c : cases) EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
}

TEST(Bonds, ChecksOfTheZeroCouponBondAndTheForwardRate) {
    const Refusal cases[] = {
        {"zero_coupon_bond", {F(0), F(1), F(-1), S("weekly")}, "face must be positive"},
        {"zero_coupon_bond", {F(1000), F(1), F(-1), S("weekly")}, "ytm must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"zero_coupon_bond", {F(1000), F(-1), F(10), S("annual")}, "ytm must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"zero_coupon_bond", {F(1000), F(0.05), F(-1), S("weekly")}, "years must not be negative"},
        {"zero_coupon_bond", {F(1000), F(0.05), F(inf), S("annual")}, "years must be a finite number"},
        {"zero_coupon_bond", {F(1000), F(0.05), F(10), S("weekly")}, "compounding is annual, semiannual, quarterly, monthly or continuous"},
        {"zero_coupon_bond", {F(1000), F(0.05), F(10), S("Annual")}, "compounding is annual, semiannual, quarterly, monthly or continuous"},
        {"zero_coupon_bond", {F(1000), F(0.05), F(10), I(1)}, "compounding is annual, semiannual, quarterly, monthly or continuous"},
        {"forward_rate", {F(1), F(-1), F(2), F(0)}, "spot_rate_1 must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"forward_rate", {F(0.04), F(-1), F(2), F(0)}, "maturity_1 must not be negative"},
        {"forward_rate", {F(0.04), F(1), F(nan), F(0)}, "spot_rate_2 must be a finite number"},
        {"forward_rate", {F(0.04), F(2), F(0.05), F(0)}, "maturity_2 must be positive"},
        {"forward_rate", {F(0.04), F(2), F(0.05), F(2)}, "maturity_2 must be later than maturity_1"},
        {"forward_rate", {F(0.04), F(2), F(0.05), F(1)}, "maturity_2 must be later than maturity_1"},
    };
    for (const Refusal& c : cases) EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
}

// The edges of the bond's terms that are accepted, with the periods they count.
TEST(Bonds, TermsAtTheirBounds) {
    const struct {
        PyValue coupon_rate, years, frequency;
        std::int64_t periods;
    } cases[] = {
        {F(0), F(10), I(2), 20},
        {F(0.999), F(1000), I(12), 12000},
        {F(0.05), F(10.25), I(4), 41},
        {F(0.05), F(10.0000000001), I(2), 20},
        {F(0.05), F(1), I(1), 1},
        {F(0.05), F(2), F(6.0), 12},
    };
    for (const auto& c : cases) {
        const auto terms = require_bond_inputs(F(1000), c.coupon_rate, c.years, c.frequency);
        ASSERT_TRUE(terms) << shown(c.years) << ": " << terms.error().message;
        EXPECT_EQ(shown(terms->periods), std::to_string(c.periods));
        EXPECT_TRUE(terms->frequency.is(qor::py::Kind::Int));
    }
    // The yield's open bounds: anything inside prices.
    EXPECT_TRUE(solve("bond_price", bond(F(1000), F(0.05), F(-0.5), F(10), I(2))));
    EXPECT_TRUE(solve("bond_price", bond(F(1000), F(0.05), F(0.999999), F(10), I(2))));
}

// ---- the yield search's objective and its re-check ----

TEST(Bonds, TheYieldGap) {
    // Nearly a perpetuity: the price is about 25 / y.
    const PyValue gap = bond_yield_gap(F(1000), F(25), I(12000), F(900));
    // At -50% per period over 12000 periods the price is 2^12000: beyond the doubles, above any price.
    EXPECT_EQ(shown(qor::py::call_value(gap, F(-0.5))), "inf");
    const auto above = qor::py::call_value(gap, F(0.027));
    const auto below = qor::py::call_value(gap, F(0.028));
    ASSERT_TRUE(above && below);
    EXPECT_GT(above->as_float(), 0.0);
    EXPECT_LT(below->as_float(), 0.0);
    // A call without a yield is an internal error, not a user's message.
    const std::vector<PyValue> none;
    const auto unset = gap.as_function().call(none);
    ASSERT_FALSE(unset);
    EXPECT_NE(unset.error().kind, ErrorKind::Value);
}

PyValue result_dict(std::vector<std::pair<const char*, PyValue>> entries) {
    std::vector<qor::py::ValuePair> pairs;
    for (auto& [key, value] : entries) pairs.emplace_back(S(key), std::move(value));
    return qor::py::make_dict(std::move(pairs));
}

// The yield's re-check reprices the bond; a yield it cannot reprice at never passes.
TEST(Bonds, TheYieldsReCheck) {
    const PyValue fresh = result_dict({{"price", F(925.61)}, {"face", F(1000)}, {"coupon_rate", F(0.05)}, {"years", F(10)}});
    const auto recheck = find_row(procedure_table(), "bond_ytm")->recheck;
    ASSERT_TRUE(recheck);
    const auto residual = [&](PyValue first) { return shown(recheck(first, fresh)); };
    const auto answer = solve("bond_ytm", {F(925.61), F(1000), F(0.05), F(10), I(2)});
    ASSERT_TRUE(answer);
    const auto passed = recheck(*answer, fresh);
    ASSERT_TRUE(passed);
    EXPECT_LE(passed->as_float(), 1e-12);
    EXPECT_EQ(residual(result_dict({{"current_yield", F(0.05)}})), "inf");
    EXPECT_EQ(residual(result_dict({{"ytm", F(nan)}, {"current_yield", F(0.05)}})), "inf");
    EXPECT_EQ(residual(result_dict({{"ytm", F(inf)}, {"current_yield", F(0.05)}})), "inf");
    EXPECT_EQ(residual(result_dict({{"ytm", S("0.06")}, {"current_yield", F(0.05)}})), "inf");
    // A yield of -100% per period cannot discount: the residual is infinite, not an error.
    EXPECT_EQ(residual(result_dict({{"ytm", F(-2)}, {"current_yield", F(0.05)}})), "inf");
    // A yield a little off reprices a little off.
    const auto off = recheck(result_dict({{"ytm", F(0.061)}, {"current_yield", F(0.0540184310886875)}}), fresh);
    ASSERT_TRUE(off);
    EXPECT_GT(off->as_float(), 1e-3);
    // A current yield that differs is a failed check too.
    const auto drifted = recheck(result_dict({{"ytm", F(item(*answer, "ytm"))}, {"current_yield", F(0.06)}}), fresh);
    ASSERT_TRUE(drifted);
    EXPECT_GT(drifted->as_float(), 0.05);
}

// ---- defaults and the re-solve ----

// Leaving the frequency out is the same as giving the int 2, in the answer and the re-check;
// leaving the compounding out is annual compounding.
TEST(Bonds, DefaultsInTheAnswerAndTheReCheck) {
    const auto without = [](CoercedInputs inputs, const char* symbol) {
        inputs.erase(inputs.find(symbol));
        return inputs;
    };
    const CoercedInputs change = coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(10)},
                                          {"ytm", number(0.06)}, {"yield_change", number(0.01)}, {"frequency", every(2)}});
    const std::pair<std::string, CoercedInputs> stated[] = {
        {"bond_price", worked_bond(0.06)},       {"bond_duration", worked_bond(0.06)},
        {"bond_convexity", worked_bond(0.06)},   {"bond_price_change", change},
        {"bond_ytm", ytm_of(925.61, 1000, 0.05, 10, 2)},
        {"zero_coupon_bond",
         coerced({{"face", number(1000)}, {"ytm", number(0.05)}, {"years", number(10)}, {"compounding", CoercedValue::text("annual")}})},
    };
    for (const auto& [key, inputs] : stated) {
        const char* optional = key == "zero_coupon_bond" ? "compounding" : "frequency";
        const ProcedureOutcome given = dispatch(key, inputs);
        const ProcedureOutcome defaulted = dispatch(key, without(inputs, optional));
        ASSERT_EQ(given.kind(), ProcedureOutcome::Kind::outputs) << key;
        ASSERT_EQ(defaulted.kind(), ProcedureOutcome::Kind::outputs) << key;
        EXPECT_EQ(defaulted.output_pairs(), given.output_pairs()) << key;
        if (key == "bond_ytm") {
            EXPECT_LE(defaulted.residual(), 1e-12);
        } else {
            EXPECT_EQ(defaulted.residual(), 0.0) << key;
        }
    }
}

// ---- failures of the arithmetic ----

// The result of `run` and what it wrote to stderr with QOR_DEBUG set; unset afterwards.
template <class Run>
auto with_debug(Run run) {
    setenv("QOR_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    auto result = run();
    std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("QOR_DEBUG");
    return std::pair{std::move(result), std::move(lines)};
}

// No coupons, and a discount that underflows over 12000 periods: the price is about 1e-411,
// which rounds to 0.0. Each procedure that divides by it refuses it as the question's limit,
// before the division, and writes no internal error.
TEST(Bonds, APriceBelowTheSmallestDoubleIsRefusedBeforeADivision) {
    CoercedInputs vanishing = coerced({{"face", number(1000)}, {"coupon_rate", number(0)}, {"years", number(1000)},
                                       {"ytm", number(0.99)}, {"frequency", every(12)}});
    const std::string price_vanishes =
        "with these inputs, the price comes out at about 1e-411, smaller than the smallest number this program can "
        "represent (about 1e-308): it is effectively zero, and ";
    const struct {
        const char* key;
        const char* consequence;
    } cases[] = {
        {"bond_price", "the current yield divides by it"},
        {"bond_duration", "the duration divides by it"},
        {"bond_convexity", "the convexity divides by it"},
        {"bond_price_change", "the duration divides by it"},
    };
    vanishing.insert_or_assign("yield_change", number(0.001));
    for (const auto& c : cases) {
        const auto [outcome, lines] = with_debug([&] { return dispatch(c.key, vanishing); });
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::message) << c.key;
        EXPECT_EQ(outcome.message_text(), price_vanishes + c.consequence) << c.key;
        EXPECT_EQ(lines, "") << c.key;
    }
    // Only the new price vanishes: no division follows, but a zero would not be its value.
    vanishing.insert_or_assign("ytm", number(0.5));
    vanishing.insert_or_assign("yield_change", number(0.49));
    const ProcedureOutcome new_price_vanishes = dispatch("bond_price_change", vanishing);
    ASSERT_EQ(new_price_vanishes.kind(), ProcedureOutcome::Kind::message);
    EXPECT_EQ(new_price_vanishes.message_text(),
              "with these inputs, the new price comes out at about 1e-411, smaller than the smallest number this "
              "program can represent (about 1e-308): it is effectively zero");
}

struct HostileCase {
    std::string key;
    CoercedInputs inputs;
    ProcedureOutcome::Kind kind;
};

// Text, NaN, infinities, the largest doubles and the longest bonds end in a message, no
// answer or an answer whose re-check judges it, quickly; never in a crash or a hang.
TEST(Bonds, HostileInputs) {
    using Kind = ProcedureOutcome::Kind;
    const auto bond_with = [](const char* symbol, CoercedValue value) {
        CoercedInputs inputs = worked_bond(0.06);
        inputs.insert_or_assign(symbol, std::move(value));
        return inputs;
    };
    const auto ytm_with = [](const char* symbol, CoercedValue value) {
        CoercedInputs inputs = ytm_of(925.61, 1000, 0.05, 10, 2);
        inputs.insert_or_assign(symbol, std::move(value));
        return inputs;
    };
    const HostileCase cases[] = {
        {"bond_price", bond_with("face", CoercedValue::text("1000")), Kind::message},
        {"bond_price", bond_with("ytm", CoercedValue::boolean(true)), Kind::message},
        {"bond_duration", bond_with("years", number(nan)), Kind::message},
        {"bond_convexity", bond_with("coupon_rate", number(-inf)), Kind::message},
        {"bond_price", bond_with("face", number(1e308)), Kind::outputs},
        {"bond_duration", bond_with("face", number(1e308)), Kind::outputs},
        // Its curvature's sum leaves the doubles on the way; the convexity and the price do not.
        {"bond_convexity", bond_with("face", number(1e308)), Kind::outputs},
        {"bond_price", bond_with("face", number(5e-324)), Kind::outputs},
        {"bond_duration", bond_with("years", number(1000.5)), Kind::message},
        {"bond_price", bond_with("frequency", every(1000000)), Kind::message},
        // 12000 periods at a yield near -100%: the discount overflows, which the answer says.
        {"bond_duration", coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(1000)},
                                   {"ytm", number(-0.99)}, {"frequency", every(12)}}),
         Kind::message},
        {"bond_convexity", coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(1000)},
                                    {"ytm", number(-0.99)}, {"frequency", every(1)}}),
         Kind::message},
        {"bond_price", coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(1000)},
                                {"ytm", number(-0.99)}, {"frequency", every(1)}}),
         Kind::message},
        {"bond_duration", coerced({{"face", number(1000)}, {"coupon_rate", number(0.999)}, {"years", number(1000)},
                                   {"ytm", number(0.999)}, {"frequency", every(12)}}),
         Kind::outputs},
        {"bond_ytm", ytm_with("price", CoercedValue::text("925.61")), Kind::message},
        {"bond_ytm", ytm_with("price", number(inf)), Kind::message},
        {"bond_ytm", ytm_with("price", number(5e-324)), Kind::message},
        {"bond_ytm", ytm_with("face", number(1e308)), Kind::message},
        {"bond_ytm", ytm_of(1e-300, 1e-300, 0.05, 1000, 12), Kind::outputs},
        {"bond_ytm", ytm_of(1e308, 1e308, 0.999, 1000, 12), Kind::outputs},
        {"bond_price_change", coerced({{"face", number(1e308)}, {"coupon_rate", number(0.999)}, {"years", number(1000)},
                                       {"ytm", number(0.5)}, {"yield_change", number(-0.4999)}, {"frequency", every(12)}}),
         Kind::message},
        {"bond_price_change", coerced({{"face", number(1000)}, {"coupon_rate", number(0.999)}, {"years", number(1000)},
                                       {"ytm", number(0.5)}, {"yield_change", number(-0.4999)}, {"frequency", every(12)}}),
         Kind::outputs},
        {"bond_price_change", coerced({{"face", number(1000)}, {"coupon_rate", number(0.05)}, {"years", number(10)},
                                       {"ytm", number(0.06)}, {"yield_change", CoercedValue::text("1%")}}),
         Kind::message},
        {"zero_coupon_bond", coerced({{"face", number(1000)}, {"ytm", number(-0.99)}, {"years", number(1e308)}}), Kind::message},
        {"zero_coupon_bond",
         coerced({{"face", number(1000)}, {"ytm", number(-0.99)}, {"years", number(1e308)}, {"compounding", CoercedValue::text("continuous")}}),
         Kind::message},
        {"zero_coupon_bond", coerced({{"face", number(1e308)}, {"ytm", number(0.05)}, {"years", number(1e308)}}), Kind::outputs},
        {"zero_coupon_bond", coerced({{"face", number(1000)}, {"ytm", number(0.05)}, {"years", number(10)}, {"compounding", number(2)}}),
         Kind::message},
        {"forward_rate", coerced({{"spot_rate_1", number(-0.99)}, {"maturity_1", number(1e308)}, {"spot_rate_2", number(0.05)},
                                  {"maturity_2", number(inf)}}),
         Kind::message},
        // The growth factors leave the doubles; the forward rate, near 5%, does not.
        {"forward_rate", coerced({{"spot_rate_1", number(0.5)}, {"maturity_1", number(1e300)}, {"spot_rate_2", number(0.05)},
                                  {"maturity_2", number(1e308)}}),
         Kind::outputs},
        {"forward_rate", coerced({{"spot_rate_1", number(0.04)}, {"maturity_1", number(1)}, {"spot_rate_2", number(0.05)},
                                  {"maturity_2", number(1.0000000000000002)}}),
         Kind::message},
        {"forward_rate", coerced({{"spot_rate_1", CoercedValue::text("4%")}, {"maturity_1", number(1)}, {"spot_rate_2", number(0.05)},
                                  {"maturity_2", number(2)}}),
         Kind::message},
    };
    for (const HostileCase& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const ProcedureOutcome outcome = dispatch(c.key, c.inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(outcome.kind(), c.kind) << c.key << (outcome.kind() == ProcedureOutcome::Kind::message ? ": " + outcome.message_text() : "");
        EXPECT_LT(seconds, 5.0) << c.key;
    }
}


// ---- through `solve`, with the model's records ----

// A refusal reaches the user framed by the procedure's name; the engine's own reading of the
// inputs comes first, so a compounding outside the choices never reaches the solver.
TEST(Bonds, RefusalsThroughSolve) {
    const auto bond_inputs = [](std::vector<InputEntry> extra) {
        std::vector<InputEntry> inputs = {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06)};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        return inputs;
    };
    const RefusalCase cases[] = {
        {"bond_price", bond_inputs({count("frequency", 5)}), "Bond price from its yield: frequency is 1, 2, 3, 4, 6 or 12 coupons a year."},
        {"bond_duration", bond_inputs({count("frequency", 24)}), "Macaulay and modified duration of a bond: frequency must be at most 12."},
        {"bond_price", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10.25), num("ytm", 0.06), count("frequency", 2)},
         "Bond price from its yield: years times the number of payments per year must be a whole number of periods (at least 1)."},
        {"bond_convexity", {num("face", -1), num("coupon_rate", 0.05), num("years", 10), num("ytm", 1)},
         "Convexity of a bond: face must be positive."},
        {"bond_ytm", {num("price", 10), num("face", 1000), num("coupon_rate", 0.05), num("years", 10)},
         "Yield to maturity of a bond: no yield between -50% and 100% per period gives this price."},
        {"bond_price_change", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), num("yield_change", 0.5)},
         "Bond price change from duration and convexity: yield_change must keep the yield between -100% and 100% (and |change| < 50%)."},
        {"forward_rate", {num("spot_rate_1", 0.04), num("maturity_1", 2), num("spot_rate_2", 0.05), num("maturity_2", 1)},
         "Implied forward rate from spot rates: maturity_2 must be later than maturity_1."},
        {"zero_coupon_bond", {num("face", 1000), num("ytm", 0.05), num("years", -1)}, "Price of a zero-coupon bond: years must not be negative."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    const SolveAnswer weekly = ask("zero_coupon_bond", {num("face", 1000), num("ytm", 0.05), num("years", 10), text("compounding", "weekly")});
    EXPECT_EQ(weekly.outcome, "INVALID_INPUT");
    EXPECT_EQ(weekly.message.find("compounding is annual, semiannual"), std::string::npos) << weekly.message;
    EXPECT_EQ(ask("bond_price", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10)}).outcome, "NEEDS_INPUT");
}

// The answers the procedures document, and the two mends, as a user reads them.
TEST(Bonds, AnswersThroughSolve) {
    const ValueCase cases[] = {
        {"bond_price", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
         {{"price", 925.6126256977225}, {"current_yield", 0.05401827785388108}, {"coupon", 25.0}}, true},
        {"bond_price", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 1e-17)},
         {{"price", 1500.0}, {"current_yield", 50.0 / 1500.0}, {"coupon", 25.0}}, true},
        {"bond_duration", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06)},
         {{"macaulay_duration", 7.894997340182342}, {"modified_duration", 7.665045961342079}, {"price", 925.6126256977227}}, true},
        {"zero_coupon_bond", {num("face", 1000), num("ytm", 0.05), num("years", 10), text("compounding", "semiannual")},
         {{"price", 610.2709428588308}, {"discount_factor", 0.6102709428588308}}},
        {"forward_rate", {num("spot_rate_1", 0.04), num("maturity_1", 1), num("spot_rate_2", 0.05), num("maturity_2", 2)},
         {{"forward_rate", 0.060096153846153744}}},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
    const SolveAnswer at_coupons = ask("bond_ytm", {num("price", 118.03), num("face", 100), num("coupon_rate", 0.1803), num("years", 1), count("frequency", 1)});
    ASSERT_EQ(at_coupons.outcome, "SOLVED") << at_coupons.message;
    EXPECT_LE(std::fabs(output(at_coupons, "ytm")), 1e-12);
}

// With QOR_DEBUG set, a price of 0.0 is reported as an internal error once.
TEST(Bonds, AVanishingPriceIsRefusedThroughSolve) {
    setenv("QOR_DEBUG", "", 1);
    ::testing::internal::CaptureStderr();
    const SolveAnswer answer = ask("bond_price", {num("face", 1000), num("coupon_rate", 0), num("years", 1000), num("ytm", 0.99), count("frequency", 12)});
    const std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("QOR_DEBUG");
    EXPECT_EQ(answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(answer.message,
              "Bond price from its yield: with these inputs, the price comes out at about 1e-411, smaller than the "
              "smallest number this program can represent (about 1e-308): it is effectively zero, and the current "
              "yield divides by it.");
    EXPECT_EQ(lines, "");
}

// The yield search and the sums included: a budget that runs out anywhere is never an answer.
TEST(Bonds, WorkLimitNeverBecomesAnAnswer) {
    const Request requests[] = {
        {"bond_price", {num("face", 1000), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06)}},
        {"bond_convexity", {num("face", 1000), num("coupon_rate", 0.05), num("years", 3), num("ytm", 0.06)}},
        {"bond_ytm", {num("price", 925.61), num("face", 1000), num("coupon_rate", 0.05), num("years", 10)}},
        {"bond_price_change", {num("face", 1000), num("coupon_rate", 0.05), num("years", 2), num("ytm", 0.06), num("yield_change", 0.01)}},
        {"zero_coupon_bond", {num("face", 1000), num("ytm", 0.05), num("years", 10), text("compounding", "continuous")}},
        {"forward_rate", {num("spot_rate_1", 0.04), num("maturity_1", 1), num("spot_rate_2", 0.05), num("maturity_2", 2)}},
    };
    for (const Request& request : requests) expect_work_limit_never_answers(request);
}

TEST(Bonds, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"bond_convexity", "bond_duration", "bond_price", "bond_price_change", "bond_ytm", "forward_rate",
                            "zero_coupon_bond"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
