/*
 * Checks the monopoly, cournot and stackelberg procedures against closed-form answers. The small
 * builders turn plain numbers into coerced named inputs, adding optional cost keys only when
 * given. five pairs five output names with their expected values. The precision tests compute
 * reference answers in Precise arithmetic wherever the answer comes from a near-cancellation. The
 * stated tests use exact fractions, three-figure values and bit-exact doubles. The remaining tests
 * fix the order of input checks, the handling of absent costs and overflow, and how refusals read
 * through solve.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Optional costs are added only when the optional holds a value. A stated 0.0 is therefore present
// as a key, while std::nullopt leaves the key out, and DefaultCosts relies on that difference.
CoercedInputs monopoly(double a, double b, double c, std::optional<double> fixed = std::nullopt,
                       std::optional<double> quadratic = std::nullopt) {
    CoercedInputs inputs = coerced({{"price_intercept", number(a)}, {"price_slope", number(b)}, {"marginal_cost", number(c)}});
    if (fixed) inputs.emplace("fixed_cost", number(*fixed));
    if (quadratic) inputs.emplace("cost_quadratic", number(*quadratic));
    return inputs;
}

// The caller names the two cost keys because Cournot and Stackelberg call them differently.
CoercedInputs duopoly(const char* first_cost, const char* second_cost, double a, double b, double c1, double c2) {
    CoercedInputs inputs = coerced({{"price_intercept", number(a)}, {"price_slope", number(b)}});
    inputs.emplace(first_cost, number(c1));
    inputs.emplace(second_cost, number(c2));
    return inputs;
}
CoercedInputs cournot(double a, double b, double c1, double c2) { return duopoly("cost_1", "cost_2", a, b, c1, c2); }
CoercedInputs stackelberg(double a, double b, double c1, double c2) {
    return duopoly("cost_leader", "cost_follower", a, b, c1, c2);
}

// Pairs the five names with the five values in order, each as a near expectation.
std::vector<Stated> five(const char* names[5], double v0, double v1, double v2, double v3, double v4) {
    return {near(names[0], v0), near(names[1], v1), near(names[2], v2), near(names[3], v3), near(names[4], v4)};
}
// Output names in the order the five values are given.
const char* monopoly_outputs[5] = {"quantity", "price", "profit", "lerner_index", "deadweight_loss"};
const char* cournot_outputs[5] = {"q1", "q2", "price", "profit_1", "profit_2"};
const char* stackelberg_outputs[5] = {"q_leader", "q_follower", "price", "profit_leader", "profit_follower"};

// Demand nearly flat beside a rising marginal cost: the price nearly meets marginal cost and
// the monopoly holds back almost nothing, and the Lerner index and the deadweight loss keep
// their digits.
TEST(MarketStructure, FlatDemandKeepsItsDigits) {
    const double a = 100, c = 20, f = 50, e = 1.5;
    for (const double b : {1e-15, 1e-12, 1e-9, 1e-6, 1e-3}) {
        // With total cost f + c q + e q², marginal revenue a - 2bq meets marginal cost c + 2eq at
        // q = (a - c) / (2b + 2e). Precise keeps the expected digits themselves from being lost.
        const Precise q = (Precise(a) - c) / (Precise(2.0) * b + Precise(2.0) * e);
        const Precise p = Precise(a) - Precise(b) * q;
        // Price minus this marginal cost reduces to b·q. For b = 1e-15 that is about 2.7e-14
        // beside a price near 100, which is what the Lerner index must keep.
        const Precise marginal_cost = Precise(c) + Precise(2.0) * e * q;
        // Competitive output sets price equal to marginal cost, at (a - c) / (b + 2e).
        const Precise competitive_q = (Precise(a) - c) / (Precise(b) + Precise(2.0) * e);
        // As b shrinks, both quantities approach 80 / 3 and the withheld output is about 80b / 9,
        // the difference of two nearly equal numbers.
        const Precise withheld = competitive_q - q;
        // The deadweight loss is the triangle between demand and marginal cost over the withheld
        // output, whose height is (b + 2e) times its width.
        expect_reference_values({"monopoly",
                                 {num("price_intercept", a), num("price_slope", b), num("marginal_cost", c),
                                  num("fixed_cost", f), num("cost_quadratic", e)},
                                 {{"quantity", q},
                                  {"price", p},
                                  {"profit", p * q - (Precise(f) + Precise(c) * q + Precise(e) * q * q)},
                                  {"lerner_index", (p - marginal_cost) / p},
                                  {"deadweight_loss", (Precise(b) + Precise(2.0) * e) * withheld * withheld / 2.0}}});
    }
}

// Costs that leave one firm almost nothing to make: its output and profit keep their digits.
TEST(MarketStructure, AFirmThatBarelyProducesKeepsItsDigits) {
    const double a = 100, b = 1.3, c = 10;
    // With c2 = (a + c - gap) / 2, a - 2 c2 + c equals gap, so q2 is gap / (3b), about 2.6e-14 for
    // a gap of 1e-13. c2 is rounded to a double first, and the reference uses that same double, so
    // it matches the input the procedure sees.
    for (const double gap : {1e-13, 1e-10, 1e-7, 1e-4}) {
        // Cournot: the second firm's cost just below (a + c1) / 2.
        const double c2 = (a + c - gap) / 2;
        // Linear-demand Cournot: each firm makes (a - 2 × own cost + other cost) / (3b).
        const Precise q1 = (Precise(a) - Precise(2.0) * c + c2) / (Precise(3.0) * b);
        const Precise q2 = (Precise(a) - Precise(2.0) * c2 + c) / (Precise(3.0) * b);
        const Precise p = Precise(a) - Precise(b) * (q1 + q2);
        expect_reference_values({"cournot",
                                 {num("price_intercept", a), num("price_slope", b), num("cost_1", c), num("cost_2", c2)},
                                 {{"q1", q1}, {"q2", q2}, {"price", p}, {"profit_1", (p - c) * q1}, {"profit_2", (p - c2) * q2}}});
        // Stackelberg: the follower's cost just below (a + 2 c_leader) / 3, then the leader's
        // just below (a + c_follower) / 2.
        const double barely_following = (a + 2 * c - gap) / 3;
        // A follower cost of (a + 2c - gap) / 3 makes the follower's output gap / (4b). A leader
        // cost of (a + c - gap) / 2 makes the leader's output gap / (2b).
        const double barely_leading = (a + c - gap) / 2;
        // Runs the Stackelberg check once with each firm as the one that barely produces.
        for (const auto& [leader_cost, follower_cost] :
             {std::pair{c, barely_following}, std::pair{barely_leading, c}}) {
            // The leader's output already allows for the follower's reaction. The follower then
            // best-responds to it on the next line.
            const Precise q_leader = (Precise(a) - Precise(2.0) * leader_cost + follower_cost) / (Precise(2.0) * b);
            const Precise q_follower = (Precise(a) - follower_cost - Precise(b) * q_leader) / (Precise(2.0) * b);
            const Precise price = Precise(a) - Precise(b) * (q_leader + q_follower);
            expect_reference_values({"stackelberg",
                                     {num("price_intercept", a), num("price_slope", b), num("cost_leader", leader_cost),
                                      num("cost_follower", follower_cost)},
                                     {{"q_leader", q_leader},
                                      {"q_follower", q_follower},
                                      {"price", price},
                                      {"profit_leader", (price - leader_cost) * q_leader},
                                      {"profit_follower", (price - follower_cost) * q_follower}}});
        }
    }
}

TEST(MarketStructure, StatedValues) {
    // 80 / 6 is the monopoly quantity at slope 3, (100 - 20) / (2 × 3), and also the quantity in
    // the costly case.
    const double q13 = 80.0 / 6;
    // Worked monopoly: q = 80 / 4 = 20, p = 60, profit 40 × 20 = 800, Lerner 40 / 60. Competitive
    // output 40 leaves a triangle of 2 × 20² / 2 = 400. Cournot costs 10 and 54 give q2 = (100 -
    // 108 + 10) / 3 = 2/3 and price 164/3, so the second profit is (2/3)² = 4/9. Worked
    // Stackelberg: the leader makes 90 / 2 = 45, the follower (90 - 45) / 2 = 22.5, and the price
    // is 32.5.
    const StatedCase cases[] = {
        {"worked monopoly", "monopoly", monopoly(100, 2, 20), five(monopoly_outputs, 20, 60, 800, 2.0 / 3, 400)},
        {"intercept 101", "monopoly", monopoly(101, 2, 20), five(monopoly_outputs, 20.25, 60.5, 40.5 * 20.25, 40.5 / 60.5, 20.25 * 20.25)},
        {"slope 3", "monopoly", monopoly(100, 3, 20), five(monopoly_outputs, q13, 60, 40 * q13, 2.0 / 3, 3 * q13 * q13 / 2)},
        {"zero fixed and quadratic costs stated", "monopoly", monopoly(100, 2, 20, 0, 0),
         five(monopoly_outputs, 20, 60, 800, 2.0 / 3, 400)},
        {"no marginal cost", "monopoly", monopoly(100, 2, 0), five(monopoly_outputs, 25, 50, 1250, 1, 625)},
        {"worked Cournot", "cournot", cournot(100, 1, 10, 10), five(cournot_outputs, 30, 30, 40, 900, 900)},
        {"Cournot intercept 101", "cournot", cournot(101, 1, 10, 10),
         five(cournot_outputs, 91.0 / 3, 91.0 / 3, 121.0 / 3, (91.0 / 3) * (91.0 / 3), (91.0 / 3) * (91.0 / 3))},
        {"Cournot slope 2", "cournot", cournot(100, 2, 10, 10), five(cournot_outputs, 15, 15, 40, 450, 450)},
        {"Cournot cost 11", "cournot", cournot(100, 1, 11, 10),
         five(cournot_outputs, 88.0 / 3, 91.0 / 3, 121.0 / 3, (121.0 / 3 - 11) * 88.0 / 3, (91.0 / 3) * (91.0 / 3))},
        {"Cournot costs 10 and 54", "cournot", cournot(100, 1, 10, 54),
         five(cournot_outputs, 134.0 / 3, 2.0 / 3, 164.0 / 3, (164.0 / 3 - 10) * 134.0 / 3, 4.0 / 9)},
        {"worked Stackelberg", "stackelberg", stackelberg(100, 1, 10, 10),
         five(stackelberg_outputs, 45, 22.5, 32.5, 1012.5, 506.25)},
        {"Stackelberg intercept 101", "stackelberg", stackelberg(101, 1, 10, 10),
         five(stackelberg_outputs, 45.5, 22.75, 32.75, 22.75 * 45.5, 22.75 * 22.75)},
        {"Stackelberg slope 2", "stackelberg", stackelberg(100, 2, 10, 10),
         five(stackelberg_outputs, 22.5, 11.25, 32.5, 22.5 * 22.5, 22.5 * 11.25)},
        {"Stackelberg leader's cost 11", "stackelberg", stackelberg(100, 1, 11, 10),
         five(stackelberg_outputs, 44, 23, 33, 22 * 44, 23 * 23)},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    // With a fixed cost of 50 and e = 1 the fixed cost lowers only the profit.
    const StatedCase costly = {"fixed cost 50 and e = 1", "monopoly", monopoly(100, 2, 20, 50, 1),
                               {figures("quantity", "13.3"), figures("price", "73.3"), figures("profit", "483"),
                                near("lerner_index", 4.0 / 11), figures("deadweight_loss", "88.9")}};
    // Worked: q = 80 / 6 ≈ 13.3, p ≈ 73.3, and marginal cost 20 + 2q ≈ 46.7, so Lerner = 26.7 /
    // 73.3 = 4/11. Competitive output 80 / 4 = 20 gives 4 × (20/3)² / 2 ≈ 88.9.
    expect_stated(costly);
    // Every expected value here is exactly representable as a double, so a bit-exact comparison
    // can pass.
    const StatedCase exact = {"worked Stackelberg, bit for bit", "stackelberg", stackelberg(100, 1, 10, 10),
                              {bits("q_leader", 45), bits("q_follower", 22.5), bits("price", 32.5),
                               bits("profit_leader", 1012.5), bits("profit_follower", 506.25)}};
    expect_stated(exact);
}

// Absent optional costs are 0.0, in the answer and in the re-check.
TEST(MarketStructure, DefaultCosts) {
    // The answer with both optional costs written as 0.0 is the reference that each defaulted form
    // must equal.
    const ProcedureOutcome stated = dispatch_native("monopoly", monopoly(100, 2, 20, 0.0, 0.0));
    // Covers both costs absent, only the quadratic absent, and only the fixed cost absent.
    for (const CoercedInputs& defaulted : {monopoly(100, 2, 20), monopoly(100, 2, 20, 0.0), monopoly(100, 2, 20, std::nullopt, 0.0)}) {
        const ProcedureOutcome outcome = dispatch_native("monopoly", defaulted);
        EXPECT_EQ(outcome.output_pairs(), stated.output_pairs());
        // The re-check must come out exactly 0.0, not merely small.
        EXPECT_EQ(outcome.residual(), 0.0);
    }
}

TEST(MarketStructure, ChecksInOrder) {
    const std::string nothing = "the demand intercept must exceed marginal cost (otherwise nothing is produced)";
    const std::string no_cournot = "one firm would not produce: the costs are too different for an interior Cournot equilibrium";
    const std::string no_stackelberg = "one firm would not produce: no interior Stackelberg equilibrium";
    // Sign checks run before the intercept-versus-cost test: a fixed cost of -1 is reported even
    // with a marginal cost of 120. A slope of 0 is reported before a negative cost, and
    // marginal_cost is named before the other negative costs. An intercept equal to marginal cost
    // is refused too. A Cournot cost_2 of 90 gives q2 = (100 - 180 + 10) / 3 < 0, and costs of 150
    // get the Cournot message rather than the monopoly one. For Stackelberg, a follower cost of 40
    // gives a leader output of 60 and a follower output of (100 - 40 - 60) / 2 = 0, which is
    // refused. A leader cost of 60 gives (100 - 120 + 10) / 2 = -5.
    const SolverRefusal cases[] = {
        {"monopoly", {F(100), F(2), F(120), F(0.0), F(0.0)}, nothing},
        {"monopoly", {F(100), F(2), F(100), F(0.0), F(0.0)}, nothing},
        {"monopoly", {F(100), F(0), F(-1), F(0.0), F(0.0)}, "price_slope must be positive"},
        {"monopoly", {F(nan), F(2), F(20), F(0.0), F(0.0)}, "price_intercept must be a finite number"},
        {"monopoly", {F(100), F(2), F(-1), F(-1), F(-1)}, "marginal_cost must not be negative"},
        {"monopoly", {F(100), F(2), F(120), F(-1), F(0.0)}, "fixed_cost must not be negative"},
        {"monopoly", {F(100), F(2), F(120), F(0.0), F(-1)}, "cost_quadratic must not be negative"},
        {"monopoly", {F(100), F(2), F(20), F(inf), F(0.0)}, "fixed_cost must be a finite number"},
        {"cournot", {F(100), F(1), F(10), F(90)}, no_cournot},
        // q2 exactly 0: the test is strict.
        {"cournot", {F(100), F(1), F(10), F(55)}, no_cournot},
        {"cournot", {F(100), F(1), F(150), F(150)}, no_cournot},
        {"cournot", {F(100), F(0), F(-1), F(-1)}, "price_slope must be positive"},
        {"cournot", {F(100), F(1), F(-1), F(10)}, "cost_1 must not be negative"},
        {"cournot", {F(100), F(1), F(10), F(inf)}, "cost_2 must be a finite number"},
        {"stackelberg", {F(100), F(1), F(10), F(40)}, no_stackelberg},
        {"stackelberg", {F(100), F(1), F(60), F(10)}, no_stackelberg},
        {"stackelberg", {F(100), F(0), F(10), F(10)}, "price_slope must be positive"},
        {"stackelberg", {F(-100), F(1), F(10), F(10)}, "price_intercept must be positive"},
        {"stackelberg", {F(100), F(1), F(10), F(-10)}, "cost_follower must not be negative"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(MarketStructure, ExtremeInputs) {
    // (Qc - Q)^2 beyond the float range: the power overflows, and the answer says so.
    EXPECT_EQ(message_of(solve_as("monopoly", std::vector<PyValue>{F(1e200), F(1e-10), F(0), F(0.0), F(0.0)})), "Overflow");
    // Worked: q = 1e200 / 2e-10 = 5e209 and competitive output is 1e200 / 1e-10 = 1e210, so the
    // withheld output squared is about 2.5e419. The native dispatch ends in a message as well.
    EXPECT_EQ(end_of(dispatch_native("monopoly", monopoly(1e200, 1e-10, 0))), End::message);
    // Each firm's quantity is past the largest double: the answer says so.
    EXPECT_EQ(end_of(dispatch_native("cournot", cournot(1e308, 1e-308, 0, 0))), End::message);
    // An intercept and slope of 1e-300 cancel to a leader output of 0.5 and a follower output of
    // 0.25, so tiny inputs still give an answer.
    EXPECT_EQ(end_of(dispatch_native("stackelberg", stackelberg(1e-300, 1e-300, 0, 0))), End::answer);
}

TEST(MarketStructure, ThroughSolve) {
    for (const char* key : {"monopoly", "cournot", "stackelberg"}) expect_documented_forms_match_record(key);
    // The solve path wraps each solver refusal in the procedure title and a closing period.
    const RefusalCase refusals[] = {
        {"monopoly", {num("price_intercept", 100), num("price_slope", 2), num("marginal_cost", 120)},
         "Monopoly profit maximization: the demand intercept must exceed marginal cost (otherwise nothing is produced)."},
        {"cournot", {num("price_intercept", 100), num("price_slope", 1), num("cost_1", 10), num("cost_2", 55)},
         "Cournot duopoly equilibrium: one firm would not produce: the costs are too different for an interior Cournot equilibrium."},
        {"stackelberg", {num("price_intercept", 100), num("price_slope", 1), num("cost_leader", 10), num("cost_follower", 40)},
         "Stackelberg duopoly equilibrium: one firm would not produce: no interior Stackelberg equilibrium."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // Same inputs as the costly stated case, written in closed form: 4 is b + 2e and 20 is the
    // competitive output.
    const ValueCase costly = {"monopoly",
                              {num("price_intercept", 100), num("price_slope", 2), num("marginal_cost", 20), num("fixed_cost", 50),
                               num("cost_quadratic", 1)},
                              {{"quantity", 80.0 / 6}, {"price", 220.0 / 3}, {"profit", 220.0 / 3 * 80.0 / 6 - (50 + 20 * 80.0 / 6 + 80.0 / 6 * 80.0 / 6)},
                               {"lerner_index", 4.0 / 11}, {"deadweight_loss", 4 * (20 - 80.0 / 6) * (20 - 80.0 / 6) / 2}}};
    expect_solved_values(costly);
    // The overflowing monopoly input from ExtremeInputs comes back through solve as INVALID_INPUT.
    expect_outcome({"monopoly", {num("price_intercept", 1e200), num("price_slope", 1e-10), num("marginal_cost", 0)}, "INVALID_INPUT"});
    expect_work_limit_never_answers({"monopoly", {num("price_intercept", 100), num("price_slope", 2), num("marginal_cost", 20),
                                                  num("fixed_cost", 50), num("cost_quadratic", 1)}});
    expect_work_limit_never_answers({"stackelberg", {num("price_intercept", 100), num("price_slope", 1), num("cost_leader", 10),
                                                     num("cost_follower", 10)}});
}

}  // namespace
}  // namespace valmora
