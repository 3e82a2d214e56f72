/*
 * Checks the model's four elasticity procedures: arc price, income and cross-price elasticity from
 * two points by the midpoint method, and point elasticity on the linear demand Q = a - bP. Each is
 * driven through the procedure_tests helpers at three levels. The solver is called with positional
 * values, dispatch_native with coerced named inputs, and solve, which prefixes refusals with the
 * procedure's title and reports outcome codes. points and linear_demand build the named inputs,
 * and the driver name given to points sets the symbols.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "py/objects.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Used to push midpoint sums and products like b P past the float range.
constexpr double largest = std::numeric_limits<double>::max();

// Symbols are <driver>_1, quantity_1, <driver>_2 and quantity_2, so price, income and price_other
// select the three two-point procedures.
CoercedInputs points(const char* driver, double x1, double q1, double x2, double q2) {
    const std::string d(driver);
    CoercedInputs inputs;
    inputs.emplace(d + "_1", number(x1));
    inputs.emplace("quantity_1", number(q1));
    inputs.emplace(d + "_2", number(x2));
    inputs.emplace("quantity_2", number(q2));
    return inputs;
}

CoercedInputs linear_demand(double a, double b, double price) {
    // The inputs for Q = a - bP at one price.
    return coerced({{"demand_intercept", number(a)}, {"demand_slope", number(b)}, {"price", number(price)}});
}

TEST(Elasticities, StatedValues) {
    // Worked price case: the quantity change over its mean is -20/90 and the price change over its
    // mean is 2/11, giving -(2/9)(11/2) = -11/9, which is elastic since the magnitude exceeds 1.
    // Income case: (3/11.5)/(10000/45000) = 27/23, a luxury, while 11 to 13 gives (2/12)/(2/9) =
    // 0.75. Cross-price: (20/110)/(0.5/2.25) = 9/11. Point case: Q = 100 - 40 = 60, elasticity
    // -bP/Q = -40/60, revenue 1200, and a/(2b) = 25.
    const StatedCase cases[] = {
        {"worked price example", "arc_price_elasticity", points("price", 10, 100, 12, 80),
         {near("elasticity", -11.0 / 9), near("abs_elasticity", 11.0 / 9), says("classification", "elastic")}},
        // Price times quantity is the same at both points: exactly unit elastic.
        {"constant revenue", "arc_price_elasticity", points("price", 10, 20, 20, 10),
         {bits("elasticity", -1.0), bits("abs_elasticity", 1.0), says("classification", "unit elastic")}},
        {"equal quantities", "arc_price_elasticity", points("price", 10, 100, 12, 100),
         {bits("elasticity", 0.0), bits("abs_elasticity", 0.0), says("classification", "perfectly inelastic")}},
        {"a small response", "arc_price_elasticity", points("price", 10, 100, 20, 90),
         {near("elasticity", -(10.0 / 95) / (10.0 / 15)), near("abs_elasticity", (10.0 / 95) / (10.0 / 15)),
          says("classification", "inelastic")}},
        {"worked income example", "income_elasticity", points("income", 40000, 10, 50000, 13),
         {near("elasticity", 27.0 / 23), says("classification", "normal good (luxury)")}},
        {"a necessity", "income_elasticity", points("income", 40000, 11, 50000, 13),
         {bits("elasticity", 0.75), says("classification", "normal good (necessity)")}},
        // Quantities proportional to incomes: exactly 1, still a necessity.
        {"elasticity exactly 1", "income_elasticity", points("income", 10, 1, 20, 2),
         {near("elasticity", 1.0), says("classification", "normal good (necessity)")}},
        {"equal quantities", "income_elasticity", points("income", 10, 5, 20, 5),
         {bits("elasticity", 0.0), says("classification", "neutral")}},
        {"less bought with more income", "income_elasticity", points("income", 10, 5, 20, 4),
         {near("elasticity", -(1.0 / 4.5) / (10.0 / 15)), says("classification", "inferior good")}},
        {"worked cross-price example", "cross_price_elasticity", points("price_other", 2, 100, 2.5, 120),
         {near("elasticity", 9.0 / 11), says("relationship", "substitutes")}},
        {"second cross-price question", "cross_price_elasticity", points("price_other", 2, 100, 2.5, 80),
         {bits("elasticity", -1.0), says("relationship", "complements")}},
        {"equal quantities", "cross_price_elasticity", points("price_other", 2, 100, 2.5, 100),
         {bits("elasticity", 0.0), says("relationship", "independent")}},
        {"worked point example", "point_elasticity", linear_demand(100, 2, 20),
         {near("quantity", 60), near("elasticity", -2.0 / 3), near("revenue", 1200), near("revenue_maximizing_price", 25)}},
        {"at the revenue-maximising price", "point_elasticity", linear_demand(100, 2, 25),
         {bits("quantity", 50), bits("elasticity", -1.0), bits("revenue", 1250), bits("revenue_maximizing_price", 25)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
}

// The classification reads the exact ratio, not the float that is reported beside it.
TEST(Elasticities, ClassifiedOnTheExactRatio) {
    // 0.3 to 0.6 against 2 to 1 gives (0.3/0.45)/(1/1.5) in reals, exactly 1, yet the float
    // quotient lands just below it. The classification still says unit elastic.
    const StatedCase cases[] = {
        // Exactly -1 on the doubles, one unit in the last place short of it in floats.
        {"unit elastic below the float", "arc_price_elasticity", points("price", 0.3, 2, 0.6, 1),
         {bits("elasticity", -0.9999999999999999), bits("abs_elasticity", 0.9999999999999999),
          says("classification", "unit elastic")}},
        // 9.1 is a little more than 7 times 1.3: a luxury, though the float is exactly 1.
        {"a luxury that rounds to 1", "income_elasticity", points("income", 1.3, 1, 9.1, 7),
         {bits("elasticity", 1.0), says("classification", "normal good (luxury)")}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
}

TEST(Elasticities, ChecksInOrder) {
    // Within a procedure, the first bad value in input order is reported. Finiteness is tested
    // before sign: NaN gets the finite-number message, while 0 gets the positive message. A
    // non-number such as the string "2" gets the finite-number message.
    const SolverRefusal cases[] = {
        {"arc_price_elasticity", {F(10), F(100), F(10), F(80)}, "the two prices must differ"},
        {"arc_price_elasticity", {F(0), F(100), F(12), F(80)}, "price_1 must be positive"},
        {"arc_price_elasticity", {F(nan), F(100), F(12), F(80)}, "price_1 must be a finite number"},
        {"arc_price_elasticity", {F(10), F(-1), F(12), F(80)}, "quantity_1 must be positive"},
        {"arc_price_elasticity", {F(10), F(100), F(inf), F(80)}, "price_2 must be a finite number"},
        // A failing quantity comes before equal drivers.
        {"arc_price_elasticity", {F(10), F(100), F(10), F(-5)}, "quantity_2 must be positive"},
        {"income_elasticity", {F(40000), F(10), F(40000), F(13)}, "the two incomes must differ"},
        {"income_elasticity", {F(40000), F(10), F(-1), F(13)}, "income_2 must be positive"},
        {"cross_price_elasticity", {F(2), F(100), F(2), F(120)}, "the two price others must differ"},
        {"cross_price_elasticity", {F(2), F(100), F(2), F(0)}, "quantity_2 must be positive"},
        {"cross_price_elasticity", {qor::py::make_str("2"), F(100), F(2), F(0)}, "price_other_1 must be a finite number"},
        {"point_elasticity", {F(100), F(2), F(60)}, "the price is at or above the choke price a/b: nothing is demanded"},
        // At the choke price nothing is demanded: the test is strict.
        {"point_elasticity", {F(100), F(2), F(50)}, "the price is at or above the choke price a/b: nothing is demanded"},
        {"point_elasticity", {F(100), F(0), F(20)}, "demand_slope must be positive"},
        {"point_elasticity", {F(0), F(2), F(0)}, "demand_intercept must be positive"},
        {"point_elasticity", {F(100), F(2), F(-inf)}, "price must be a finite number"},
        // b P beyond the float range leaves Q at minus infinity.
        {"point_elasticity", {F(100), F(largest), F(10)}, "the price is at or above the choke price a/b: nothing is demanded"},
    };
    // Each case calls the solver with positional values and compares the refusal text.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// The validators hand the formulas floats, so an int and the float of the same value give
// the same outputs, bit for bit.
TEST(Elasticities, IntegersAsTheirFloats) {
    // Ints 10, 100, 12 and 80 must give the same shown output as the floats of the same values.
    const char* keys[] = {"arc_price_elasticity", "income_elasticity", "cross_price_elasticity"};
    for (const char* key : keys) {
        EXPECT_EQ(shown(solve_as(key, std::vector<PyValue>{I(10), I(100), I(12), I(80)})),
                  shown(solve_as(key, std::vector<PyValue>{F(10), F(100), F(12), F(80)})))
            << key;
    }
    EXPECT_EQ(shown(solve_as("point_elasticity", std::vector<PyValue>{I(100), I(2), I(20)})),
              shown(solve_as("point_elasticity", std::vector<PyValue>{F(100), F(2), F(20)})));
}

TEST(Elasticities, ExtremeInputs) {
    // Drivers that sum past the largest float: their midpoint comes from their halves, and the
    // elasticity is the ordinary number it is.
    EXPECT_EQ(shown(solve_as("arc_price_elasticity", std::vector<PyValue>{F(largest), F(1), F(largest / 2), F(2)})),
              "{'elasticity': -0.9999999999999999, 'abs_elasticity': 0.9999999999999999, 'classification': 'unit elastic'}");
    EXPECT_EQ(end_of(dispatch_native("income_elasticity", points("income", largest, 1, largest / 2, 2))), End::answer);
    // The smallest and largest doubles still classify exactly.
    EXPECT_EQ(end_of(dispatch_native("arc_price_elasticity", points("price", 5e-324, 1e300, 1e300, 5e-324))), End::answer);
    // A request without one of the inputs has no answer.
    CoercedInputs partial = points("price", 10, 100, 12, 80);
    // Only quantity_2 is removed, so the other three inputs are valid.
    partial.erase(partial.find("quantity_2"));
    EXPECT_EQ(dispatch_native("arc_price_elasticity", partial).kind(), ProcedureOutcome::Kind::no_answer);
}

// The documented questions and the refusals as `solve` gives them, the work limit, and
// extreme inputs ending in an internal error.
TEST(Elasticities, ThroughSolve) {
    for (const char* key : {"arc_price_elasticity", "income_elasticity", "cross_price_elasticity", "point_elasticity"}) {
        // Each procedure's documented questions must give the answers kept on record.
        expect_documented_forms_match_record(key);
    }
    // Through solve, a refusal becomes the procedure's title, a colon, the solver's text and a
    // closing period.
    const RefusalCase refusals[] = {
        {"arc_price_elasticity", {num("price_1", 10), num("quantity_1", 100), num("price_2", 10), num("quantity_2", 80)},
         "Price elasticity of demand (midpoint): the two prices must differ."},
        {"income_elasticity", {num("income_1", 40000), num("quantity_1", 10), num("income_2", 40000), num("quantity_2", 13)},
         "Income elasticity of demand (midpoint): the two incomes must differ."},
        {"cross_price_elasticity", {num("price_other_1", 2), num("quantity_1", 100), num("price_other_2", 2), num("quantity_2", 80)},
         "Cross-price elasticity of demand (midpoint): the two price others must differ."},
        {"cross_price_elasticity", {num("price_other_1", 2), num("quantity_1", 100), num("price_other_2", 2), num("quantity_2", 0)},
         "Cross-price elasticity of demand (midpoint): quantity_2 must be positive."},
        {"point_elasticity", {num("demand_intercept", 100), num("demand_slope", 2), num("price", 50)},
         "Point elasticity of a linear demand curve: the price is at or above the choke price a/b: nothing is demanded."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // 1.7e308 + 1.6e308 overflows, yet the arc case solves. With a = 1e-300, b = 1e-300 and P =
    // 0.5, the choke price is 1 and Q = 5e-301, still solved.
    const OutcomeCase extremes[] = {
        {"arc_price_elasticity", {num("price_1", 1.7e308), num("quantity_1", 1), num("price_2", 1.6e308), num("quantity_2", 2)},
         "SOLVED"},
        // a / (2b) beyond the float range: the answer names that output.
        {"point_elasticity", {num("demand_intercept", 1e308), num("demand_slope", 1e-308), num("price", 1e-308)}, "INVALID_INPUT"},
        {"point_elasticity", {num("demand_intercept", 1e-300), num("demand_slope", 1e-300), num("price", 0.5)}, "SOLVED"},
    };
    for (const OutcomeCase& c : extremes) expect_outcome(c);
    // Both requests are otherwise valid, so only the work limit can keep them from an answer.
    expect_work_limit_never_answers({"arc_price_elasticity", {num("price_1", 10), num("quantity_1", 100), num("price_2", 12), num("quantity_2", 80)}});
    expect_work_limit_never_answers({"point_elasticity", {num("demand_intercept", 100), num("demand_slope", 2), num("price", 20)}});
}

}  // namespace
}  // namespace valmora
