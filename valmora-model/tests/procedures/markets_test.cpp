/*
 * Exercises the linear market procedures market_equilibrium and per_unit_tax from several sides:
 * stated outputs for hand-worked markets, high-precision references for tiny taxes, the order in
 * which bad inputs are refused, integer against float inputs, overflow at extreme magnitudes, and
 * the full solve path with its framed messages and work limit. The helpers market and taxed build
 * the coerced input maps that dispatch_native takes, while equilibrium and incidence build the
 * expected outputs. The reference formulas below use P = (a - c)/(b + d) and Q = a - bP, with a
 * and b the demand intercept and slope and c and d the supply's, and every stated value follows
 * from them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// The largest finite double, so that market(largest, 1, -largest, 1) makes a - c exceed the double
// range.
constexpr double largest = std::numeric_limits<double>::max();

// Arguments run a, b, c, d: demand intercept, demand slope, supply intercept, supply slope, each
// stored as a coerced number under its symbol.
CoercedInputs market(double a, double b, double c, double d) {
    return coerced({{"demand_intercept", number(a)}, {"demand_slope", number(b)}, {"supply_intercept", number(c)},
                    {"supply_slope", number(d)}});
}

// The same four market numbers plus a tax, so each taxed case can be read against the untaxed case
// built from the same numbers.
CoercedInputs taxed(double a, double b, double c, double d, double tax) {
    CoercedInputs inputs = market(a, b, c, d);
    inputs.emplace("tax", number(tax));
    return inputs;
}

// Total surplus is expected to equal cs + ps summed in doubles here, so a case states only the two
// surpluses.
std::vector<Stated> equilibrium(double p, double q, double cs, double ps) {
    return {near("price", p), near("quantity", q), near("consumer_surplus", cs), near("producer_surplus", ps),
            near("total_surplus", cs + ps)};
}

// Expected per_unit_tax outputs, taken in the argument order quantity, buyer price, seller price,
// revenue, deadweight loss, buyer share, each compared through near.
std::vector<Stated> incidence(double q, double buyer, double seller, double revenue, double loss, double share) {
    return {near("quantity", q),       near("buyer_price", buyer),        near("seller_price", seller),
            near("tax_revenue", revenue), near("deadweight_loss", loss), near("buyer_share", share)};
}

TEST(Markets, StatedValues) {
    // For market(100, 2, -20, 4): P = 120/6 = 20, Q = 100 - 40 = 60, consumer surplus Q²/(2b) =
    // 3600/4 = 900, and with a negative supply intercept the producer surplus is (d/2)(P + c/d)² =
    // 2·15² = 450; a positive intercept gives cP + (d/2)P² instead. With tax 3 buyers pay (120 +
    // 4·3)/6 = 22, sellers keep 19, Q = 56, revenue 168, deadweight loss (60 - 56)·3/2 = 6 and
    // buyer share (22 - 20)/3 = 2/3.
    const StatedCase cases[] = {
        {"worked equilibrium", "market_equilibrium", market(100, 2, -20, 4), equilibrium(20, 60, 900, 450)},
        {"demand intercept 101", "market_equilibrium", market(101, 2, -20, 4),
         equilibrium(121.0 / 6, 182.0 / 3, (182.0 / 3) * (182.0 / 3) / 4, 2 * (91.0 / 6) * (91.0 / 6))},
        {"demand slope 3", "market_equilibrium", market(100, 3, -20, 4),
         equilibrium(120.0 / 7, 340.0 / 7, (340.0 / 7) * (340.0 / 7) / 6, 2 * (85.0 / 7) * (85.0 / 7))},
        {"supply intercept -21", "market_equilibrium", market(100, 2, -21, 4),
         equilibrium(121.0 / 6, 179.0 / 3, (179.0 / 3) * (179.0 / 3) / 4, 2 * (121.0 / 6 - 21.0 / 4) * (121.0 / 6 - 21.0 / 4))},
        // Supply positive from price 0: the first branch of the producer surplus.
        {"supply from price 0", "market_equilibrium", market(100, 2, 0, 4),
         equilibrium(50.0 / 3, 200.0 / 3, (200.0 / 3) * (200.0 / 3) / 4, 2 * (50.0 / 3) * (50.0 / 3))},
        {"supply above 0 at price 0", "market_equilibrium", market(100, 2, 20, 4),
         equilibrium(40.0 / 3, 220.0 / 3, (220.0 / 3) * (220.0 / 3) / 4, 20 * 40.0 / 3 + 2 * (40.0 / 3) * (40.0 / 3))},
        {"worked tax", "per_unit_tax", taxed(100, 2, -20, 4, 3), incidence(56, 22, 19, 168, 6, 2.0 / 3)},
        {"tax 15", "per_unit_tax", taxed(100, 2, -20, 4, 15), incidence(40, 30, 15, 600, 150, 2.0 / 3)},
        {"tax, demand intercept 101", "per_unit_tax", taxed(101, 2, -20, 4, 3),
         incidence(170.0 / 3, 133.0 / 6, 115.0 / 6, 170, 6, 2.0 / 3)},
        {"tax, demand slope 3", "per_unit_tax", taxed(100, 3, -20, 4, 3),
         incidence(304.0 / 7, 132.0 / 7, 111.0 / 7, 912.0 / 7, 54.0 / 7, 4.0 / 7)},
        {"tax, supply intercept -21", "per_unit_tax", taxed(100, 2, -21, 4, 3),
         incidence(167.0 / 3, 133.0 / 6, 115.0 / 6, 167, 6, 2.0 / 3)},
        {"tax, supply slope 5", "per_unit_tax", taxed(100, 2, -20, 5, 3),
         incidence(430.0 / 7, 135.0 / 7, 114.0 / 7, 3 * 430.0 / 7, 45.0 / 7, 5.0 / 7)},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    // The worked values are exact.
    const StatedCase exact = {"worked equilibrium, bit for bit", "market_equilibrium", market(100, 2, -20, 4),
                              {bits("price", 20), bits("quantity", 60), bits("consumer_surplus", 900),
                               bits("producer_surplus", 450), bits("total_surplus", 1350)}};
    // The worked market again, but matched with bits: the integer results must come out exactly,
    // not just within near's tolerance.
    expect_stated(exact);
}

// A tax so small that the taxed market agrees with the untaxed one in most digits: how far
// it moves the market keeps its digits.
TEST(Markets, SmallTaxesKeepTheirDigits) {
    // Here b + d = 2.6, so the prices are not exact in binary and the references cannot be matched
    // by luck.
    const double a = 100, b = 1.7, c = 10, d = 0.9;
    // At t = 1e-15 the taxed quantity agrees with the untaxed one in nearly every digit, so the
    // deadweight loss and buyer share, built from their difference, test whether that difference
    // keeps its digits.
    for (const double t : {1e-15, 1e-12, 1e-9, 1e-6, 1e-3}) {
        // References are worked out in Precise from the inputs' exact double values; the buyer
        // price adds d·t to the numerator a - c, the same closed form the worked tax follows.
        const Precise price = (Precise(a) - c) / (Precise(b) + d);
        const Precise untaxed_quantity = Precise(a) - Precise(b) * price;
        const Precise buyer_price = ((Precise(a) - c) + Precise(d) * t) / (Precise(b) + d);
        const Precise quantity = Precise(a) - Precise(b) * buyer_price;
        expect_reference_values({"per_unit_tax",
                                 {num("demand_intercept", a), num("demand_slope", b), num("supply_intercept", c),
                                  num("supply_slope", d), num("tax", t)},
                                 {{"quantity", quantity},
                                  {"buyer_price", buyer_price},
                                  {"seller_price", buyer_price - t},
                                  {"tax_revenue", quantity * t},
                                  {"deadweight_loss", (untaxed_quantity - quantity) * t / 2.0},
                                  {"buyer_share", (buyer_price - price) / t}}});
    }
}

TEST(Markets, ChecksInOrder) {
    // Messages are matched in full, so changing a solver's wording breaks every case that uses it.
    const std::string no_crossing = "the curves do not cross at a positive price and quantity";
    const std::string closes = "the tax is so large that the market closes (no positive quantity or seller price)";
    // {100, 2, 200, 4} gives P = -100/6; {100, 2, 100, 4} gives P = 0 exactly; {100, 2, -300, 4}
    // gives P = 400/6 but Q = 100 - 800/6 < 0. Taxes 45 and 40 (with c = 20) put buyers at 50 and
    // 40, so first Q = 0, then the seller price is 40 - 40 = 0 with Q = 20 left; tax 50 drives Q
    // below 0. Each case has later inputs bad too, so only the first failing check may be named.
    const SolverRefusal cases[] = {
        {"market_equilibrium", {F(100), F(2), F(200), F(4)}, no_crossing},
        // P exactly 0, and a positive price with a negative quantity.
        {"market_equilibrium", {F(100), F(2), F(100), F(4)}, no_crossing},
        {"market_equilibrium", {F(100), F(2), F(-300), F(4)}, no_crossing},
        {"market_equilibrium", {F(-5), F(0), F(0), F(0)}, "demand_intercept must be positive"},
        {"market_equilibrium", {F(100), F(0), F(0), F(0)}, "demand_slope must be positive"},
        {"market_equilibrium", {F(100), F(2), F(inf), F(0)}, "supply_intercept must be a finite number"},
        {"market_equilibrium", {F(100), F(2), F(-20), F(0)}, "supply_slope must be positive"},
        {"per_unit_tax", {F(100), F(2), F(-20), F(4), F(50)}, closes},
        // A quantity of exactly 0, then a sellers' price of exactly 0 with a quantity left.
        {"per_unit_tax", {F(100), F(2), F(-20), F(4), F(45)}, closes},
        {"per_unit_tax", {F(100), F(2), F(20), F(4), F(40)}, closes},
        {"per_unit_tax", {F(100), F(2), F(-20), F(4), F(0)}, "tax must be positive"},
        {"per_unit_tax", {F(100), F(2), F(-20), F(4), F(nan)}, "tax must be a finite number"},
        // The untaxed market is solved first, whatever the tax.
        {"per_unit_tax", {F(100), F(2), F(200), F(4), F(-1)}, no_crossing},
        {"per_unit_tax", {F(100), F(-2), F(-20), F(4), F(-1)}, "demand_slope must be positive"},
    };
    // Each refusal is checked on its own through expect_solver_refuses.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// The buyers' price is worked out from the market inputs as they were handed in: ints stay
// ints there, and the outputs agree with the floats' outputs.
TEST(Markets, TaxFromTheInputsAsReceived) {
    // Printed forms are compared, so the outputs must agree in type as well as value wherever the
    // printing tells int from float.
    EXPECT_EQ(shown(solve_as("per_unit_tax", std::vector<PyValue>{I(100), I(2), I(-20), I(4), I(3)})),
              shown(solve_as("per_unit_tax", std::vector<PyValue>{F(100), F(2), F(-20), F(4), F(3)})));
    EXPECT_EQ(shown(solve_as("market_equilibrium", std::vector<PyValue>{I(100), I(2), I(-20), I(4)})),
              shown(solve_as("market_equilibrium", std::vector<PyValue>{F(100), F(2), F(-20), F(4)})));
}

TEST(Markets, ExtremeInputs) {
    // P + c/d beyond about 1.3e154 squares, with the producer surplus, past the float range:
    // the answer says so. The taxed market reports no surplus, and its outputs all fit.
    EXPECT_EQ(message_of(solve_as("market_equilibrium", std::vector<PyValue>{F(1e200), F(1e-200), F(-1e160), F(1)})),
              "Overflow");
    // With market(1e200, 1, 0, 1), P = Q = 5e199, whose square is far past about 1.8e308, so both
    // surpluses overflow while the taxed market's outputs still fit.
    const struct {
        const char* key;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"market_equilibrium", market(1e200, 1e-200, -1e160, 1), End::message},
        {"per_unit_tax", taxed(1e200, 1e-200, -1e160, 1, 1), End::answer},
        // Q squared, and both surpluses with it, beyond the range: the answer says so.
        {"market_equilibrium", market(1e200, 1, 0, 1), End::message},
        // The taxed market reports none of the surpluses, so it still answers.
        {"per_unit_tax", taxed(1e200, 1, 0, 1, 1), End::answer},
        // Sums past the largest float leave no positive quantity.
        {"market_equilibrium", market(largest, 1, -largest, 1), End::message},
        {"per_unit_tax", taxed(100, 2, -20, 4, 1e-300), End::answer},
        {"market_equilibrium", market(1e-300, 1, 0, 1), End::answer},
    };
    // end_of reduces each outcome to a message or an answer; the key is streamed on failure
    // because keys repeat across cases.
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native(c.key, c.inputs)), c.end) << c.key;
}

TEST(Markets, ThroughSolve) {
    // The documented input forms of both procedures are checked against their records before any
    // solving.
    expect_documented_forms_match_record("market_equilibrium");
    expect_documented_forms_match_record("per_unit_tax");
    // InputEntry lists for the solve path, in the same order as market and taxed build their
    // coerced maps.
    const auto market_entries = [](double a, double b, double c, double d) {
        return std::vector<InputEntry>{num("demand_intercept", a), num("demand_slope", b), num("supply_intercept", c),
                                       num("supply_slope", d)};
    };
    const auto taxed_entries = [&](double a, double b, double c, double d, double tax) {
        std::vector<InputEntry> entries = market_entries(a, b, c, d);
        entries.push_back(num("tax", tax));
        return entries;
    };
    // Through solve a refusal carries the procedure's title, a colon, the solver's message and a
    // closing period; tax 45 is the quantity-exactly-0 case refused in ChecksInOrder.
    const RefusalCase refusals[] = {
        {"market_equilibrium", market_entries(100, 2, 100, 4),
         "Market equilibrium and surplus (linear curves): the curves do not cross at a positive price and quantity."},
        {"per_unit_tax", taxed_entries(100, 2, -20, 4, 45),
         "Per-unit tax incidence (linear curves): the tax is so large that the market closes (no positive quantity or seller price)."},
        {"per_unit_tax", taxed_entries(100, 2, -20, 4, 0), "Per-unit tax incidence (linear curves): tax must be positive."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // The overflow that dispatch_native ends in a message surfaces here as INVALID_INPUT, while
    // the taxed market on the same numbers is SOLVED.
    const OutcomeCase extremes[] = {
        {"market_equilibrium", market_entries(1e200, 1e-200, -1e160, 1), "INVALID_INPUT"},
        {"per_unit_tax", taxed_entries(1e200, 1e-200, -1e160, 1, 1), "SOLVED"},
        {"market_equilibrium", market_entries(1e200, 1, 0, 1), "INVALID_INPUT"},
    };
    for (const OutcomeCase& c : extremes) expect_outcome(c);
    // The worked tax is run under a work limit, and no limited run may come back as an answer.
    expect_work_limit_never_answers({"per_unit_tax", taxed_entries(100, 2, -20, 4, 3)});
}

}  // namespace
}  // namespace valmora
