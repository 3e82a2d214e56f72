/*
 * Checks cobb_douglas_demand, which takes alpha, beta, income, price_x and price_y and gives the
 * demands x and y, the utility and share_x. It is checked against worked values, the order of its
 * refusals, demands or utilities past the double range, and its messages through solve. budget
 * builds the five named inputs, and the positional cases pass the same five as F values in that
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

CoercedInputs budget(double alpha, double beta, double income, double px, double py) {
    return coerced({{"alpha", number(alpha)}, {"beta", number(beta)}, {"income", number(income)}, {"price_x", number(px)},
                    {"price_y", number(py)}});
}

TEST(ConsumerDemand, StatedValues) {
    // In the worked case, share_x = 0.3 / (0.3 + 0.7) = 0.3, x = 0.3 × 1000 / 10 = 30 and y = 0.7
    // × 1000 / 20 = 35. With exponents 2 and 3 the share is 0.4, x = 0.4 × 100 / 4 = 10, y = 0.6 ×
    // 100 / 5 = 12 and the utility is 10^2 × 12^3.
    const StatedCase cases[] = {
        {"worked example", "cobb_douglas_demand", budget(0.3, 0.7, 1000, 10, 20),
         {near("x", 30), near("y", 35), figures("utility", "33.4"), near("share_x", 0.3)}},
        {"exponents adding up to 5", "cobb_douglas_demand", budget(2, 3, 100, 4, 5),
         {near("x", 10), near("y", 12), near("utility", 100.0 * 1728.0), near("share_x", 0.4)}},
        // Doubled exponents: the same demands and share, a different utility.
        {"exponents doubled", "cobb_douglas_demand", budget(4, 6, 100, 4, 5),
         {near("x", 10), near("y", 12), near("utility", 1e4 * 1728.0 * 1728.0), near("share_x", 0.4)}},
        {"even exponents", "cobb_douglas_demand", budget(1, 1, 100, 1, 1),
         {bits("x", 50), bits("y", 50), bits("utility", 2500), bits("share_x", 0.5)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    // The same worked case, with the utility compared to pow of the demands rather than to its
    // printed figures.
    const StatedCase worked = {"worked utility", "cobb_douglas_demand", budget(0.3, 0.7, 1000, 10, 20),
                               {near("x", 30), near("y", 35), near("utility", std::pow(30.0, 0.3) * std::pow(35.0, 0.7)),
                                near("share_x", 0.3)}};
    expect_stated(worked);
}

TEST(ConsumerDemand, ChecksInOrder) {
    // Alpha 0 together with price_y 0 reports alpha, so alpha is checked before price_y.
    // Finiteness is checked for beta and income here.
    const SolverRefusal cases[] = {
        {"cobb_douglas_demand", {F(0.3), F(0.7), F(1000), F(0), F(20)}, "price_x must be positive"},
        {"cobb_douglas_demand", {F(-0.3), F(0.7), F(1000), F(10), F(20)}, "alpha must be positive"},
        {"cobb_douglas_demand", {F(0), F(0.7), F(1000), F(10), F(0)}, "alpha must be positive"},
        {"cobb_douglas_demand", {F(0.3), F(nan), F(1000), F(10), F(20)}, "beta must be a finite number"},
        {"cobb_douglas_demand", {F(0.3), F(0.7), F(inf), F(10), F(20)}, "income must be a finite number"},
        {"cobb_douglas_demand", {F(0.3), F(0.7), F(1000), F(10), F(-20)}, "price_y must be positive"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(ConsumerDemand, ExtremeInputs) {
    // An infinite demand: the division and the power give infinity without an error, and the
    // answer refuses it by name.
    const auto infinite = solve_as("cobb_douglas_demand", std::vector<PyValue>{F(0.3), F(0.7), F(1e300), F(1e-300), F(20)});
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(std::isinf(item(*infinite, "x")));
    EXPECT_TRUE(std::isinf(item(*infinite, "utility")));
    EXPECT_EQ(item(*infinite, "share_x"), 0.3);
    EXPECT_EQ(end_of(dispatch_native("cobb_douglas_demand", budget(0.3, 0.7, 1e300, 1e-300, 20))), End::message);
    // A finite demand raised past the float range: the power overflows, and the answer says so.
    EXPECT_EQ(message_of(solve_as("cobb_douglas_demand", std::vector<PyValue>{F(1000), F(1), F(1e10), F(1), F(1)})),
              "Overflow");
    EXPECT_EQ(end_of(dispatch_native("cobb_douglas_demand", budget(1000, 1, 1e10, 1, 1))), End::message);
}

TEST(ConsumerDemand, ThroughSolve) {
    expect_documented_forms_match_record("cobb_douglas_demand");
    // Entries in the order alpha, beta, income, price_x, price_y; indexes 2 and 3 below replace
    // income and price_x.
    const std::vector<InputEntry> worked = {num("alpha", 0.3), num("beta", 0.7), num("income", 1000), num("price_x", 10), num("price_y", 20)};
    std::vector<InputEntry> free_good = worked;
    free_good[3] = num("price_x", 0);
    expect_refused({"cobb_douglas_demand", free_good, "Utility-maximising demand (Cobb-Douglas): price_x must be positive."});
    std::vector<InputEntry> infinite = worked;
    infinite[2] = num("income", 1e300);
    infinite[3] = num("price_x", 1e-300);
    expect_refused({"cobb_douglas_demand", infinite,
                    "Utility-maximising demand (Cobb-Douglas): with these inputs, the quantity of x comes out larger than the "
                    "largest number this program can represent (about 1e308)."});
    expect_work_limit_never_answers({"cobb_douglas_demand", worked});
}

}  // namespace
}  // namespace valmora
