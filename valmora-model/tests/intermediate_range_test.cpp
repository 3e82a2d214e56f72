#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/procedure_tests.h"

// Inputs that every procedure accepts, whose answers are ordinary doubles, but whose plainly
// written steps pass through a sum, a product or a square beyond the largest double or below
// the smallest: the answer is computed in range, to 1e-12 of the exact value, or refused with
// a sentence that names only what truly leaves the doubles. The expected values were worked
// out from the formulas in wide precision.

namespace valmora {
namespace {

using namespace procedure_tests;

// The answer's labels (a classification, a relationship) follow the value computed.
struct LabelledCase {
    ValueCase values;
    std::vector<std::pair<std::string, std::string>> labels = {};
};

const LabelledCase computed[] = {
    // ---- cost of capital, consumer demand, elasticities, break-even, multipliers, Solow ----
    // E + D is past the largest double; the weights are not.
    {{"wacc",
      {num("equity_value", 9e307), num("debt_value", 9e307), num("cost_of_equity", 0.12), num("cost_of_debt", 0.06),
       num("tax_rate", 0.25)},
      {{"wacc", 0.0825}, {"equity_weight", 0.5}, {"debt_weight", 0.5}}}},
    {{"wacc",
      {num("equity_value", 1.7e308), num("debt_value", 9e307), num("cost_of_equity", 0.12), num("cost_of_debt", 0.06),
       num("tax_rate", 0.25)},
      {{"wacc", 0.094038461538461533431}, {"equity_weight", 0.65384615384615382549},
       {"debt_weight", 0.34615384615384617451}}}},
    // The midpoints of two quantities or two drivers whose sum is past the largest double.
    {{"arc_price_elasticity",
      {num("price_1", 10), num("quantity_1", 1.7e308), num("price_2", 12), num("quantity_2", 1.6e308)},
      {{"elasticity", -0.33333333333333321237}, {"abs_elasticity", 0.33333333333333321237}}},
     {{"classification", "inelastic"}}},
    {{"income_elasticity",
      {num("income_1", 1.7e308), num("quantity_1", 10), num("income_2", 9e307), num("quantity_2", 13)},
      {{"elasticity", -0.42391304347826092651}}},
     {{"classification", "inferior good"}}},
    {{"cross_price_elasticity",
      {num("price_other_1", 2), num("quantity_1", 9e307), num("price_other_2", 2.5), num("quantity_2", 1.7e308)},
      {{"elasticity", 2.7692307692307688588}}},
     {{"relationship", "substitutes"}}},
    // Exponents whose sum is past the largest double; a demand below the smallest, whose power
    // is nearly 1.
    {{"cobb_douglas_demand",
      {num("alpha", 9e307), num("beta", 9e307), num("income", 20), num("price_x", 10), num("price_y", 10)},
      {{"x", 1.0}, {"y", 1.0}, {"utility", 1.0}, {"share_x", 0.5}}}},
    {{"cobb_douglas_demand",
      {num("alpha", 1e-308), num("beta", 0.7), num("income", 1000), num("price_x", 9e307), num("price_y", 20)},
      {{"y", 50.0}, {"utility", 15.462474735549583538}, {"share_x", 1.4285714285714285325e-308}}}},
    // 2b past the largest double.
    {{"point_elasticity", {num("demand_intercept", 100), num("demand_slope", 1.7e308), num("price", 1e-308)},
      {{"quantity", 98.3}, {"revenue_maximizing_price", 2.9411764705882353999e-307}}}},
    // A quantity below the smallest double, whose revenue is not.
    {{"break_even", {num("fixed_costs", 1e-300), num("price", 9e307), num("variable_cost", 30)},
      {{"revenue", 1.0000000000000000251e-300}, {"contribution_margin_ratio", 1.0}}}},
    // Capital below the smallest double, whose output is not.
    {{"solow_steady_state",
      {num("saving_rate", 1e-300), num("population_growth", 0.01), num("depreciation", 0.05), num("alpha", 0.3)},
      {{"output", 8.9582028559081346275e-129}, {"consumption", 8.9582028559081346275e-129},
       {"golden_rule_capital", 9.9661765781934398565}}}},

    // ---- markets and market structure ----

    // ---- correlation, regressions, diagnostics, concentration, return statistics ----

    // ---- portfolios and value at risk ----

    // ---- price indices, inflation, growth, interest and annuities ----

    // ---- loans, capital budgeting, project comparison, dividend discount ----

    // ---- bonds, term structure, forwards, life tables and contingencies ----

    // ---- options ----
};

TEST(IntermediateRange, AnAnswerThatFitsIsComputedWhereAPlainStepLeavesTheDoubles) {
    for (const LabelledCase& c : computed) {
        expect_named_values(c.values);
        const SolveAnswer answer = ask(c.values.key, c.values.inputs);
        for (const auto& [symbol, label] : c.labels) {
            const qor::json::JsonValue* shown = find_output(answer, symbol);
            ASSERT_TRUE(shown) << request_text(c.values.key, c.values.inputs) << " " << symbol;
            EXPECT_EQ(shown->as_string(), label) << request_text(c.values.key, c.values.inputs);
        }
    }
}

const RefusalCase refused[] = {
    // ---- cost of capital, consumer demand, elasticities, break-even, multipliers, Solow ----
    // The utility itself, 50^9e307 25^9e307, is past the largest double.
    {"cobb_douglas_demand",
     {num("alpha", 9e307), num("beta", 9e307), num("income", 1000), num("price_x", 10), num("price_y", 20)},
     "Utility-maximising demand (Cobb-Douglas): with these inputs, the utility comes out larger than the largest "
     "number this program can represent (about 1e308)."},

    // ---- markets and market structure ----

    // ---- correlation, regressions, diagnostics, concentration, return statistics ----

    // ---- portfolios and value at risk ----

    // ---- price indices, inflation, growth, interest and annuities ----

    // ---- loans, capital budgeting, project comparison, dividend discount ----

    // ---- bonds, term structure, forwards, life tables and contingencies ----

    // ---- options ----
};

TEST(IntermediateRange, ARefusalNamesOnlyWhatTrulyLeavesTheDoubles) {
    for (const RefusalCase& c : refused) expect_refused(c);
}

}  // namespace
}  // namespace valmora
