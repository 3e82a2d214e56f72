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
    // Prices below the normal doubles, whose midpoints would keep few of their digits.
    {{"arc_price_elasticity",
      {num("price_1", 5e-324), num("quantity_1", 1), num("price_2", 1e-323), num("quantity_2", 2)},
      {{"elasticity", 1.0}, {"abs_elasticity", 1.0}}},
     {{"classification", "unit elastic"}}},
    {{"arc_price_elasticity",
      {num("price_1", 1e-315), num("quantity_1", 1e-315), num("price_2", 2e-315), num("quantity_2", 3e-315)},
      {{"elasticity", 1.4999999969120897248}}},
     {{"classification", "elastic"}}},
    // The share of x, about 4e-507, is below the smallest double; the demand is not.
    {{"cobb_douglas_demand",
      {num("alpha", 5.415e-201), num("beta", 1.418e306), num("income", 5.998e149), num("price_x", 1.307e-155),
       num("price_y", 9.178e299)},
      {{"x", 1.7524801357127671653e-202}}}},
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

    // Slope times price falls below the smallest double; the elasticity does not.
    {{"point_elasticity",
      {num("demand_intercept", 6.524e-219), num("demand_slope", 6.74e-281), num("price", 2.327e-243)},
      {{"elasticity", -2.4040435315757205259e-305}, {"quantity", 6.5239999999999994369e-219},
       {"revenue_maximizing_price", 4.8397626112759640820e+61}}}},

    // ---- markets and market structure ----
    // b + d past the largest double: the curves still cross, at an ordinary quantity.
    {{"market_equilibrium",
      {num("demand_intercept", 100), num("demand_slope", 1e308), num("supply_intercept", 10), num("supply_slope", 1e308)},
      {{"price", 4.4999999999999999506e-307}, {"quantity", 55.0}, {"consumer_surplus", 1.5124999999999999834e-305},
       {"producer_surplus", 1.4624999999999999839e-305}, {"total_surplus", 2.9749999999999999673e-305}}}},
    // The price squares past the largest double; the surpluses do not.
    {{"market_equilibrium",
      {num("demand_intercept", 100), num("demand_slope", 1e-300), num("supply_intercept", -20), num("supply_slope", 1e-300)},
      {{"price", 5.9999999999999998496e+301}, {"quantity", 40.0}, {"consumer_surplus", 7.9999999999999997995e+302},
       {"producer_surplus", 7.9999999999999997995e+302}, {"total_surplus", 1.5999999999999999599e+303}}}},
    // a - c + d t past the largest double, and a seller's price that a plain Pb - t cancels.
    {{"per_unit_tax",
      {num("demand_intercept", 100), num("demand_slope", 2), num("supply_intercept", -9e307), num("supply_slope", 9e307),
       num("tax", 3)},
      {{"quantity", 92.0}, {"buyer_price", 4.0}, {"seller_price", 1.0}, {"tax_revenue", 276.0}, {"deadweight_loss", 9.0},
       {"buyer_share", 1.0}}}},
    // The untaxed market's producer surplus, no output of this one, is past the largest double.
    {{"per_unit_tax",
      {num("demand_intercept", 1e160), num("demand_slope", 2), num("supply_intercept", -20), num("supply_slope", 4),
       num("tax", 3)},
      {{"quantity", 6.6666666666666667102e+159}, {"buyer_price", 1.6666666666666666775e+159},
       {"seller_price", 1.6666666666666666775e+159}, {"tax_revenue", 2.0000000000000000131e+160}, {"deadweight_loss", 6.0},
       {"buyer_share", 0.66666666666666666667}}}},
    // 2B past the largest double.
    {{"monopoly", {num("price_intercept", 100), num("price_slope", 1e308), num("marginal_cost", 0.5)},
      {{"quantity", 4.9749999999999999454e-307}, {"price", 50.25}, {"profit", 2.4750624999999999728e-305},
       {"lerner_index", 0.99004975124378109453}, {"deadweight_loss", 1.2375312499999999864e-305}}}},
    // (Qc - Q)^2 past the largest double; the deadweight loss is not.
    {{"monopoly", {num("price_intercept", 2.8e152), num("price_slope", 0.001), num("marginal_cost", 0)},
      {{"quantity", 1.4000000000000000821e+155}, {"price", 1.4000000000000001113e+152},
       {"profit", 1.9600000000000002708e+307}, {"lerner_index", 1.0}, {"deadweight_loss", 9.8000000000000013538e+306}}}},
    // 2e, 2B + 2e and P Q past the largest double.
    {{"monopoly",
      {num("price_intercept", 1.7e308), num("price_slope", 9e307), num("marginal_cost", 1), num("fixed_cost", 1e300),
       num("cost_quadratic", 1e308)},
      {{"quantity", 0.44736842105263154854}, {"price", 1.2973684210526315229e+308}, {"profit", 3.8026314789473680258e+307},
       {"lerner_index", 0.31034482758620690604}, {"deadweight_loss", 2.7950377304422579555e+306}}}},
    // 3B past the largest double.
    {{"cournot", {num("price_intercept", 100), num("price_slope", 1e308), num("cost_1", 10), num("cost_2", 10)},
      {{"q1", 2.9999999999999999671e-307}, {"q2", 2.9999999999999999671e-307}, {"price", 40.0},
       {"profit_1", 8.9999999999999999012e-306}, {"profit_2", 8.9999999999999999012e-306}}}},
    // A - 2 c1 + c2 and 3B past the largest double.
    {{"cournot", {num("price_intercept", 1.7e308), num("price_slope", 1e308), num("cost_1", 0), num("cost_2", 8e307)},
      {{"q1", 0.83333333333333330007}, {"q2", 0.033333333333333320028}, {"price", 8.3333333333333330922e+307},
       {"profit_1", 6.9444444444444439663e+307}, {"profit_2", 1.1111111111111102363e+305}}}},
    // 2B past the largest double.
    {{"stackelberg", {num("price_intercept", 100), num("price_slope", 1e308), num("cost_leader", 10), num("cost_follower", 10)},
      {{"q_leader", 4.4999999999999999506e-307}, {"q_follower", 2.2499999999999999753e-307}, {"price", 32.5},
       {"profit_leader", 1.0124999999999999889e-305}, {"profit_follower", 5.0624999999999999444e-306}}}},

    // ---- correlation, regressions, diagnostics, concentration, return statistics ----
    // The deviations square past the largest double (the first) or below the smallest; r,
    // the covariance and r^2 do not.
    {{"correlation",
      {text("x", "1, 2, 3, 4, 1.7e308"), text("y", "2, 4, 5, 4, 5")},
      {{"correlation", 0.45643546458763842788}, {"covariance", 4.2500000000000002213e+307},
       {"r_squared", 0.20833333333333333333}}}},
    {{"correlation",
      {text("x", "2e-161, 4e-161, 6e-161, 8e-161, 1e-160"), text("y", "2, 4, 5, 4, 5")},
      {{"correlation", 0.77459666924148340692}, {"covariance", 3.0000000000000001409e-161},
       {"r_squared", 0.6000000000000000463}}}},
    // Both sums of squares leave the doubles; their ratio does not.
    {{"durbin_watson", {text("residuals", "1.5e154, 1.6e154")}, {{"durbin_watson", 0.002079002079002079001}}}},
    {{"durbin_watson",
      {text("residuals", "1e-160, -6e-161, 4e-161, -8e-161, 2e-161")},
      {{"durbin_watson", 2.7272727272727272682}}}},
    // S_xx is past the largest double (the first), or S_yy and the residual squares are.
    {{"ols_simple",
      {text("x", "1e160, 2e160, 3e160, 4e160, 5e160"), text("y", "2.1, 3.9, 6.2, 7.8, 10.1")},
      {{"slope", 1.9899999999999999087e-160}, {"intercept", 0.050000000000001007502},
       {"r_squared", 0.99730532890097713132}, {"slope_std_error", 5.972157622389640738e-162}}}},
    {{"ols_simple",
      {text("x", "1, 2, 3, 4, 5"), text("y", "1.7e308, 3.9, 6.2, 7.8, 10.1")},
      {{"slope", -3.400000000000000177e+307}, {"intercept", 1.3600000000000000309e+308}, {"r_squared", 0.5},
       {"slope_std_error", 1.9629909152447277015e+307}}}},
    // Column norms past the largest double once made the columns look collinear; a sum of
    // squares of y past it refused the fit.
    {{"multiple_regression",
      {text("X", "[[1e200, 3], [2e200, 1], [3.5e200, 4], [4e200, 1], [5e200, 5]]"),
       text("y", "1e-200, 2e-200, 3.3e-200, 4e-200, 5.1e-200")},
      {{"r_squared", 0.99557107619355654482}, {"adj_r_squared", 0.99114215238711308964}}}},
    {{"multiple_regression",
      {text("X", "[[1, 2], [2, 1], [3, 4], [4, 3], [5, 6], [6, 5]]"),
       text("y", "1.1e307, 1.9e307, 3.2e307, 3.9e307, 5.1e307, 6.2e307")},
      {{"r_squared", 0.99759876766944545111}, {"adj_r_squared", 0.99599794611574241852}}}},
    // The product of the two variances is subnormal (the first), or the market's squares are.
    {{"beta_regression",
      {text("asset_returns", "1.2e-75, -0.4e-75, 2.1e-75, 0.9e-75, -1.1e-75"),
       text("market_returns", "1.1e-85, -0.5e-85, 2.0e-85, 1.0e-85, -1.0e-85")},
      {{"beta", 10340537000.654879075}, {"alpha", 2.2920759659462100031e-78}, {"correlation", 0.99688217317606281045},
       {"r_squared", 0.99377406719622968317}}}},
    {{"beta_regression",
      {text("asset_returns", "0.03, -0.01, 0.04, 0.02, -0.02"),
       text("market_returns", "1.1e-160, -0.5e-160, 2.0e-160, 1.0e-160, -1.0e-160")},
      {{"beta", 2.0759659462999345118e+158}, {"alpha", 0.0012049770792403409769},
       {"correlation", 0.99106546388073336284}, {"r_squared", 0.98221075369713320583}}}},
    // The market's squares lose digits (the first) or vanish, which made it look constant.
    {{"treynor_jensen",
      {text("portfolio_returns", "0.03, -0.01, 0.04, 0.02"),
       text("market_returns", "6.666666666666668e-161, -6.666666666666668e-161, 1e-160, 3.333333333333334e-161"),
       num("risk_free", 0.002)},
      {{"beta", 2.999999999999999562e+158}, {"treynor", 6.0000000000000010009e-161},
       {"jensen_alpha", 5.9999999999999992489e+155}}}},
    {{"treynor_jensen",
      {text("portfolio_returns", "0.03, -0.01, 0.04, 0.02"),
       text("market_returns", "2e-300, -1e-300, 3e-300, 1e-300"),
       num("risk_free", 0.0)},
      {{"beta", 1.2571428571428570911e+298}, {"treynor", 1.5909090909090910077e-300},
       {"jensen_alpha", 0.0042857142857142869045}}}},

    // The incomes' total (or n times it) is past the largest double; the coefficient is not.
    {{"gini_coefficient", {text("incomes", "9e307, 1.7e308, 2e307, 5e307")}, {{"gini", 0.37121212121212120319}}}},
    {{"gini_coefficient", {text("incomes", "20000, 35000, 50000, 1.7e308")}, {{"gini", 0.75}}}},
    // The total of the sales is past the largest double; the shares are not.
    {{"herfindahl_index",
      {text("market_shares", "1e308, 5e307, 5e307, 2e307, 1e307")},
      {{"hhi", 2930.0567107750472733}, {"hhi_fraction", 0.29300567107750472733}, {"cr4", 95.652173913043478355},
       {"equivalent_firms", 3.4129032258064515962}}}},
    {{"herfindahl_index",
      {text("market_shares", "1.7e308, 1.7e308, 1e-300")},
      {{"hhi", 5000.0}, {"hhi_fraction", 0.5}, {"cr4", 100.0}, {"equivalent_firms", 2.0}}}},
    // The squared deviations vanish (the first), which made the returns look equal, or lose
    // digits below the smallest normal double.
    {{"sharpe_ratio",
      {text("returns", "1e-300, 2e-300, 4e-300"), num("risk_free", -0.5)},
      {{"sharpe", 3.273268353539885637e+299}, {"annualized_sharpe", 3.273268353539885637e+299},
       {"mean_excess_return", 0.5}, {"std_dev", 1.5275252316519467071e-300}}}},
    {{"sharpe_ratio",
      {text("returns", "1e-160, 4e-161, -2e-161, 8e-161"), num("risk_free", 0.0)},
      {{"sharpe", 0.94491118252306807159}, {"annualized_sharpe", 0.94491118252306807159},
       {"mean_excess_return", 5.0000000000000000419e-161}, {"std_dev", 5.2915026221291812054e-161}}}},
    // The squared shortfalls vanish, which made no return look below the target.
    {{"sortino_ratio",
      {text("returns", "-1e-300, 0.9"), num("target", 0.0)},
      {{"sortino", 6.3639610306789277171e+299}, {"downside_deviation", 7.0710678118654754212e-301},
       {"mean_return", 0.4500000000000000111}}}},
    {{"sortino_ratio",
      {text("returns", "-1e-200, -3e-200, 1e-200"), num("target", 0.0)},
      {{"sortino", -0.54772255750516611346}, {"downside_deviation", 1.8257418583505536788e-200},
       {"mean_return", -9.999999999999999821e-201}}}},
    // The squared active deviations vanish (the first), which made the active returns look
    // constant, or lose digits.
    {{"information_ratio",
      {text("portfolio_returns", "3e-200, 1e-200, 2e-200"),
       text("benchmark_returns", "0, 0, 0")},
      {{"information_ratio", 2.0}, {"tracking_error", 9.999999999999999821e-201},
       {"mean_active_return", 1.9999999999999999642e-200}}}},
    {{"information_ratio",
      {text("portfolio_returns", "7.5e-161, 2.5e-161, 1e-160, 5e-161"),
       text("benchmark_returns", "2e-300, 1.5e-300, 3e-300, 1e-300")},
      {{"information_ratio", 1.9364916731037084426}, {"tracking_error", 3.2274861218395140343e-161},
       {"mean_active_return", 6.249999999999999929e-161}}}},
    // A return 1e159 from the mean, with probability 1e-10, squares past the largest double
    // while the variance does not; returns 1e-170 apart square to nothing while their spread
    // does not (their variance itself lies below the smallest double).
    {{"scenario_return",
      {text("probabilities", "1e-10, 0.9999999999"), text("returns", "1e159, 0")},
      {{"expected_return", 9.9999999999999996492e+148}, {"variance", 9.999999998999998934e+307},
       {"std_dev", 9.999999999499999467e+153}}}},
    {{"scenario_return",
      {text("probabilities", "0.25, 0.25, 0.5"), text("returns", "1e-170, -1e-170, 2e-170")},
      {{"expected_return", 9.9999999999999998335e-171}, {"std_dev", 1.2247448713915890287e-170}}}},

    // x's items are subnormal: their mean, rounded there, put every deviation off.
    {{"correlation", {text("x", "0.0, 0.0, 5e-324, 5e-324, 5e-324"), text("y", "2, 4, 5, 4, 5")},
      {{"correlation", 0.7453559924999298988}, {"r_squared", 0.55555555555555555556}}}},
    {{"correlation", {text("x", "2e-321, 4e-321, 6e-321, 8e-321, 1e-320"), text("y", "2, 4, 5, 4, 5")},
      {{"correlation", 0.77453279823422300378}, {"r_squared", 0.599901055540535601}}}},
    // y's items (the first) or both lists are subnormal, so a mean lost digits; x's subnormal
    // mean (the last) also fed the intercept.
    {{"ols_simple", {text("x", "1, 2, 3, 4, 5"), text("y", "0.0, 0.0, 5e-324, 5e-324, 5e-324")},
      {{"r_squared", 0.75}}}},
    {{"ols_simple", {text("x", "0.0, 0.0, 5e-324, 5e-324, 5e-324"), text("y", "0.0, 5e-324, 5e-324, 1e-323, 1e-323")},
      {{"slope", 1.1666666666666666667}, {"r_squared", 0.58333333333333333333},
       {"slope_std_error", 0.56927504255331102129}}}},
    {{"ols_simple",
      {text("x", "1.031e-312, 2.062e-312, 3.092e-312, 4.123e-312, 5.154e-312"),
       text("y", "4.777e-204, 8.872e-204, 1.41e-203, 1.774e-203, 2.298e-203")},
      {{"slope", 4.3925339070500102792e+108}, {"intercept", 1.1032814583697054087e-205},
       {"r_squared", 0.99728898546888684008}, {"slope_std_error", 1.3222388294574974458e+107}}}},
    // y's items are subnormal: its mean, and so the total sum of squares, lost digits.
    {{"multiple_regression",
      {text("X", "[[1, 2], [2, 1], [3, 4], [4, 3], [5, 6]]"), text("y", "0.0, 0.0, 5e-324, 5e-324, 5e-324")},
      {{"r_squared", 0.77777777777777777778}, {"adj_r_squared", 0.55555555555555555556}}}},
    // The asset's returns (the first) or the market's are subnormal; a huge beta times the
    // market's rounded mean put alpha off.
    {{"beta_regression",
      {text("asset_returns", "5e-324, -0.0, 5e-324, 0.0, -5e-324"),
       text("market_returns", "0.015, -0.005, 0.02, 0.01, -0.015")},
      {{"correlation", 0.92241006940213622137}, {"r_squared", 0.85084033613445376057}}}},
    {{"beta_regression",
      {text("asset_returns", "1e-300, 3e-300, 2e-300, 5e-300"), text("market_returns", "0.0, 5e-324, 5e-324, 5e-324")},
      {{"beta", 4.7227192438372482154e+23}, {"alpha", 9.9999999999999977639e-301},
       {"correlation", 0.68313005106397327732}, {"r_squared", 0.4666666666666667374}}}},
    // Subnormal returns whose means lost digits: beta, a Treynor ratio over a small beta, and
    // alpha from a huge beta.
    {{"treynor_jensen",
      {text("portfolio_returns", "5e-324, -0.0, 5e-324, 0.0"),
       text("market_returns", "5e-324, -5e-324, 1e-323, 5e-324"),
       num("risk_free", 0.002)},
      {{"beta", 0.31578947368421052632}, {"treynor", -0.0063333333333333334652},
       {"jensen_alpha", -0.0013684210526315789759}}}},
    {{"treynor_jensen",
      {text("portfolio_returns", "1e-315, 0.0, 3e-315, 1e-315"),
       text("market_returns", "1e-307, 2e-307, 5e-307, 4e-307"),
       num("risk_free", 0.0)},
      {{"beta", 5.0000000022897319196e-9}, {"treynor", 2.4999999975296717923e-307},
       {"mean_market_return", 2.9999999999999999256e-307}}}},
    {{"treynor_jensen",
      {text("portfolio_returns", "1e-300, 3e-300, 2e-300, 5e-300"),
       text("market_returns", "0.0, 5e-324, 5e-324, 5e-324"),
       num("risk_free", 0.0)},
      {{"beta", 4.7227192438372482154e+23}, {"jensen_alpha", 9.9999999999999977639e-301},
       {"mean_portfolio_return", 2.7499999999999999446e-300}}}},
    // The downside deviation or tracking error rounds to 0 below the normal doubles, though a
    // return is below the target or the active returns vary.
    {{"sortino_ratio", {text("returns", "5e-324, 0.0, -0.0, 5e-324, -5e-324"), num("target", 0.0)},
      {{"sortino", 0.44721359549995793928}}}},
    {{"information_ratio",
      {text("portfolio_returns", "5e-324, 0.0, 5e-324, 0.0"),
       text("benchmark_returns", "5e-324, 5e-324, 1e-323, 5e-324")},
      {{"information_ratio", -1.5}}}},

    // ---- portfolios and value at risk ----
    // The weight's square (the first) or its square times the variance's leaves the doubles
    // on the way to a variance that fits.
    {{"two_asset_portfolio",
      {num("weight_1", 1e200), num("return_1", 0.1), num("return_2", 0.15), num("sd_1", 1e-150), num("sd_2", 1e-150),
       num("correlation", 0.1)},
      {{"expected_return", -4.9999999999999987384e+198}, {"std_dev", 1.3416407864998737815e+50},
       {"variance", 1.7999999999999999026e+100}, {"weight_2", -9.9999999999999996973e+199}}}},
    {{"two_asset_portfolio",
      {num("weight_1", 1e-300), num("return_1", 0.1), num("return_2", 0.15), num("sd_1", 9e307), num("sd_2", 0.3),
       num("correlation", 0.1)},
      {{"expected_return", 0.14999999999999999445}, {"std_dev", 90000000.03000000773},
       {"variance", 8100000005400001.3923}, {"weight_2", 1.0}}}},
    // The squared risks lose digits (the first) or vanish beside the other's; the weights and
    // the risk of the mix do not.
    {{"min_variance_two_asset",
      {num("sd_1", 1e-160), num("sd_2", 1e-160), num("correlation", 0.1)},
      {{"weight_1", 0.5}, {"weight_2", 0.5}, {"std_dev", 7.4161984870956628832e-161}}}},
    {{"min_variance_two_asset",
      {num("sd_1", 1e-300), num("sd_2", 0.3), num("correlation", 0.1)},
      {{"weight_1", 1.0}, {"weight_2", -3.3333333333333337253e-301}, {"std_dev", 9.9498743710661997911e-301}}}},
    // Terms of both infinite signs around a variance of 0.04 (the first), or terms below the
    // smallest normal double whose root is an ordinary number.
    {{"portfolio_return_risk",
      {text("weights", "1e200, 1, -1e200"), text("expected_returns", "0.1, 0.15, 0.1"),
       text("covariance", "[[0.04, 0.04, 0.04], [0.04, 0.04, 0.04], [0.04, 0.04, 0.04]]")},
      {{"expected_return", 0.14999999999999999445}, {"variance", 0.040000000000000000833},
       {"std_dev", 0.20000000000000000208}}}},
    {{"portfolio_return_risk",
      {text("weights", "0.6, 0.4"), text("expected_returns", "0.1, 0.15"),
       text("covariance", "[[4e-320, 6e-321], [6e-321, 9e-320]]")},
      {{"expected_return", 0.12000000000000000222}, {"std_dev", 1.7798510810263701105e-160}}}},
    // The factor's squares and the solve's quotients of a matrix near the smallest double
    // leave the doubles; the weights and the risk do not.
    {{"global_min_variance",
      {text("covariance", "[[4e-309, 6e-310, 1e-309], [6e-310, 9e-309, 2e-309], [1e-309, 2e-309, 6.25e-309]]")},
      {{"std_dev", 5.0659201147017259179e-155}}}},
    {{"global_min_variance",
      {text("covariance", "[[4e-320, 6e-321], [6e-321, 9e-320]]")}, {{"std_dev", 1.7378792495331761903e-160}}}},
    // Excess returns far below a matrix far above 1 once solved to nothing, which looked like
    // no long position; a matrix near the smallest double, to infinities.
    {{"tangency_portfolio",
      {text("expected_returns", "1e-300, 1.5e-300"), text("covariance", "[[4e300, 6e299], [6e299, 9e300]]"),
       num("risk_free", 0.0)},
      {{"expected_return", 1.2000000000000000801e-300}, {"std_dev", 1.7798876369029591441e+150}}}},
    {{"tangency_portfolio",
      {text("expected_returns", "0.1, 0.15"), text("covariance", "[[4e-320, 6e-321], [6e-321, 9e-320]]"),
       num("risk_free", 0.03)},
      {{"expected_return", 0.12198781733945773139}, {"std_dev", 1.81424183170742397e-160},
       {"sharpe", 5.0703172935267356104e+158}}}},
    // The variance's terms vanish (the first), or pass the largest double on both sides.
    {{"portfolio_var",
      {text("weights", "6e-301, 4e-301"), text("covariance", "[[0.0004, 0.00006], [0.00006, 0.0009]]"),
       num("confidence", 0.99), num("portfolio_value", 1e6)},
      {{"var", 4.1406378201407749984e-296}, {"portfolio_sd", 1.779887636902959175e-302},
       {"undiversified_var", 5.5832348976980180495e-296}, {"diversification_benefit", 1.4425970775572430511e-296}}}},
    {{"portfolio_var",
      {text("weights", "1e200, 1, -1e200"), text("covariance", "[[0.04, 0.04, 0.04], [0.04, 0.04, 0.04], [0.04, 0.04, 0.04]]"),
       num("confidence", 0.99), num("portfolio_value", 1e6)},
      {{"var", 465269.57480816815837}, {"portfolio_sd", 0.20000000000000000208},
       {"undiversified_var", 9.3053914961633628858e+205}, {"diversification_benefit", 9.3053914961633628858e+205}}}},
    // The risk over a tiny horizon lies below the smallest normal double, the value at stake
    // does not.
    {{"parametric_var",
      {num("mean", 0.0005), num("std_dev", 1e-160), num("confidence", 0.99), num("horizon", 1e-308),
       num("portfolio_value", 1e6)},
      {{"var", -4.9767365212595912444e-306}, {"cvar", -4.9733478577965416071e-306}}}},
    {{"parametric_var",
      {num("mean", 1e-300), num("std_dev", 1e-160), num("confidence", 0.99), num("horizon", 1e-308),
       num("portfolio_value", 1e300)},
      {{"var", 2.3263478740408407579e-14}, {"cvar", 2.6652142203458045011e-14}}}},
    // The mean tail loss lies below the smallest normal double; times the value it does not.
    {{"historical_var",
      {text("returns", "-2e-322, -3e-322, -5e-322, 0.1, 0.2"), num("confidence", 0.51), num("portfolio_value", 1e300)},
      {{"var", 1.9762625833649862805e-22}, {"cvar", 3.3267086819977269055e-22}, {"tail_observations", 3.0}}}},

    // ---- price indices, inflation, growth, interest and annuities ----
    // Both costs at base prices pass the largest double; the indices are ordinary (the first).
    // Costs past it on both sides, and indices whose product falls below the smallest double.
    {{"price_indices",
      {text("base_prices", "1.7e308, 1.7e308"), text("base_quantities", "100, 50"), text("current_prices", "3, 6"),
       text("current_quantities", "150, 40")},
      {{"laspeyres", 2.3529411764705882353e-306}, {"paasche", 2.1362229102167182663e-306},
       {"fisher", 2.2419649523506715295e-306}}}},
    {{"price_indices",
      {text("base_prices", "9e307, 9e307"), text("base_quantities", "100, 50"), text("current_prices", "1.3e308, 1.7e308"),
       text("current_quantities", "150, 40")},
      {{"laspeyres", 159.25925925925925926}, {"paasche", 153.80116959064327485}, {"fisher", 156.50642268678163927}}}},
    {{"price_indices",
      {text("base_prices", "1e160, 1e160"), text("base_quantities", "100, 50"), text("current_prices", "3, 6"),
       text("current_quantities", "150, 40")},
      {{"laspeyres", 4.0e-158}, {"paasche", 3.6315789473684210526e-158}, {"fisher", 3.8113404189961416002e-158}}}},
    // Nominal GDP vanishes (the first) or real GDP is subnormal (the second), and the deflator
    // is ordinary; the base year's GDP passes the largest double (the third).
    {{"gdp_deflator",
      {text("base_prices", "2, 5"), text("base_quantities", "100, 50"), text("current_prices", "5e-309, 1e-308"),
       text("current_quantities", "1e-160, 5e-161")},
      {{"real_gdp", 4.4999999999999999489e-160}, {"deflator", 2.2222222222222220207e-307}, {"inflation", -1.0},
       {"real_growth", -1.0}}}},
    {{"gdp_deflator",
      {text("base_prices", "4e-161, 1e-160"), text("base_quantities", "100, 50"), text("current_prices", "3, 6"),
       text("current_quantities", "1e-160, 5e-161")},
      {{"nominal_gdp", 5.9999999999999999318e-160}, {"deflator", 6.6666666666666666254e+162},
       {"inflation", 6.6666666666666666254e+160}, {"real_growth", -1.0}}}},
    {{"gdp_deflator",
      {text("base_prices", "2, 5"), text("base_quantities", "9e307, 9e307"), text("current_prices", "3, 6"),
       text("current_quantities", "120, 60")},
      {{"deflator", 133.33333333333333333}, {"inflation", 0.33333333333333333333}, {"real_growth", -1.0}}}},
    // Costs near 1e-305 that differ by 1e-10 of themselves: the exact parts of their products
    // fall among the subnormals.
    {{"gdp_deflator",
      {text("base_prices", "1e-300, 3e-300"), text("base_quantities", "1e-5, 2e-5"),
       text("current_prices", "1.0000000001e-300, 3e-300"), text("current_quantities", "1e-5, 2e-5")},
      {{"deflator", 100.00000000142857209}, {"inflation", 1.4285720904966495083e-11}}}},
    // The amount times the first level passes the largest double (the first); the ratio of the
    // levels is subnormal, and its root over 99 years lost digits with it.
    {{"inflation_adjustment",
      {text("price_levels", "9e307, 1e308, 1.3e308"), num("amount", 1000)},
      {{"total_inflation", 0.44444444444444444444}, {"average_inflation", 0.20185042515466309771},
       {"real_value", 692.30769230769230769}}}},
    {{"inflation_adjustment",
      {flows("price_levels",
             [] {
                 std::vector<double> levels = repeated(1e300, 1, 100);
                 levels.back() = 1.2345e-20;
                 return levels;
             }()),
       num("amount", 1e-300)},
      {{"total_inflation", -1.0}, {"average_inflation", -0.9994130502524771224},
       {"real_value", 81004455245038479146.0}}}},
    // P r falls below the smallest normal double at a tiny rate, and over a long time the
    // interest is ordinary.
    {{"simple_interest",
      {num("principal", 1e-308), num("rate", 1e-20), num("years", 1e300)},
      {{"interest", 9.9999999999999990698e-29}, {"amount", 9.9999999999999990698e-29}}}},
    // The growth factor alone passes the largest double (the first) or falls below the
    // smallest; the amount does neither.
    {{"compound_interest",
      {num("principal", 1e-300), num("rate", 0.9), num("years", 1200)},
      {{"amount", 3.1938987424456025528e+34}, {"interest", 3.1938987424456025528e+34}}}},
    {{"compound_interest",
      {num("principal", 1e308), num("rate", -0.5), num("years", 1100)},
      {{"amount", 7.3621518290228627563e-24}, {"interest", -1.000000000000000011e+308}}}},
    {{"continuous_compounding",
      {num("principal", 1e-300), num("rate", 0.9), num("years", 1000)},
      {{"amount", 7.3288142223075846212e+90}, {"interest", 7.3288142223075846212e+90}}}},
    {{"continuous_compounding",
      {num("principal", 1e308), num("rate", -0.5), num("years", 1500)},
      {{"amount", 1.9016849634750064609e-18}, {"interest", -1.000000000000000011e+308}}}},
    // The discount factor itself is below the smallest double; the present value is not.
    {{"present_value",
      {num("future_value", 1e308), num("rate", 0.5), num("periods", 2000)},
      {{"present_value", 6.5687372233091537018e-45}}}},
    // (1 + r)^n passes the largest double, or (1 + r)^-n at a negative rate; the values of a
    // small payment, and the payment into a large fund, are ordinary.
    {{"future_value_annuity",
      {num("payment", 1e-300), num("rate", 0.9), num("periods", 1200)},
      {{"future_value", 3.54877638049511386e+34}}}},
    {{"present_value_annuity",
      {num("payment", 1e-300), num("rate", -0.5), num("periods", 1100), text("timing", "due")},
      {{"present_value", 1.3582985290493858833e+31}}}},
    {{"sinking_fund",
      {num("future_value", 1e300), num("rate", 0.9), num("periods", 1200)},
      {{"payment", 2.8178726771746696976e-35}}}},
    // C / (r - g) passes the largest double (the first), or the growth over the periods does.
    {{"growing_annuity",
      {num("first_payment", 1e300), num("rate", 0.05), num("growth", 0.04999999999999), num("periods", 100)},
      {{"present_value", 9.5238095238050318462e+301}, {"future_value", 1.2523929318689663468e+304}}}},
    {{"growing_annuity",
      {num("first_payment", 1e-300), num("rate", 0.9), num("growth", 0), num("periods", 1200)},
      {{"present_value", 1.1111111111111111115e-300}, {"future_value", 3.54877638049511386e+34}}}},
    // PV r / PMT falls below the smallest double (the first), or PV r does.
    {{"number_of_periods",
      {num("present_value", 10000), num("payment", 9e307), num("rate", 1e-300)},
      {{"periods", 1.1111111111111110496e-304}}}},
    {{"number_of_periods",
      {num("present_value", 1e-160), num("payment", 500), num("rate", 1e-160)},
      {{"periods", 1.9999999999999999773e-163}}}},

    // Rate times years falls below the smallest double; a huge principal brings the interest back.
    {{"compound_interest",
      {num("principal", 4.229e243), num("rate", 6.701e-255), num("years", 5.585e-128)},
      {{"interest", 1.5827068446499998904e-138}, {"amount", 4.2289999999999996357e+243}}}},
    // A subnormal rate over 12 periods a year keeps few digits in rate / 12; the interest is ordinary.
    {{"compound_interest",
      {num("principal", 1e300), num("rate", 5e-324), num("years", 3.3), num("periods_per_year", 12)},
      {{"interest", 1.6304166312761135936e-23}, {"amount", 1.0000000000000000525e+300}}}},
    // rate * years is subnormal (few digits) or below the smallest double; the interest is not.
    {{"continuous_compounding",
      {num("principal", 5.124e307), num("rate", 1.591e-206), num("years", 1.88e-108)},
      {{"interest", 1.5326293919999998419e-6}, {"amount", 5.1239999999999997433e+307}}}},
    {{"continuous_compounding",
      {num("principal", 2.409e297), num("rate", 1.504e-196), num("years", 1.205e-287)},
      {{"interest", 4.3658788800000002057e-186}, {"amount", 2.4089999999999999923e+297}}}},

    // ---- loans, capital budgeting, project comparison, dividend discount ----
    // At rates near zero the interest's remainders, some i^2 in size, fall among the
    // subnormals or vanish; the interest, about P i k (2n - k + 1) / (2n), does not.
    {{"loan_payment", {num("principal", 200000), num("annual_rate", 1e-200), num("years", 30)},
      {{"payment", 555.55555555555555556}, {"total_interest", 3.0083333333333332795e-194}}}},
    {{"loan_cumulative_interest",
      {num("principal", 200000), num("annual_rate", 1e-160), num("years", 30), count("payments_made", 12)},
      {{"cumulative_interest", 1.9694444444444444221e-155}, {"principal_repaid", 6666.6666666666666667}}}},
    {{"loan_cumulative_interest",
      {num("principal", 200000), num("annual_rate", 1e-200), num("years", 30), count("payments_made", 12)},
      {{"cumulative_interest", 1.9694444444444444092e-195}}}},
    // The rate per period, 8e-317, is a subnormal with few digits; the interest is not.
    {{"loan_cumulative_interest",
      {num("principal", 1e300), num("annual_rate", 1e-315), num("years", 30), count("payments_made", 12)},
      {{"cumulative_interest", 9.8472222072710257999e-16}, {"principal_repaid", 3.3333333333333335083e+298}}}},
    {{"loan_payment_split",
      {num("principal", 1e300), num("annual_rate", 1e-315), num("years", 30), count("payment_number", 12)},
      {{"interest_part", 8.0787036914376774898e-17}, {"payment", 2.7777777777777779236e+297}}}},
    // P i falls among the subnormals; the payment, about P / n, does not.
    {{"loan_payment", {num("principal", 1e-160), num("annual_rate", 1e-160), num("years", 30)},
      {{"payment", 2.7777777777777777462e-163}, {"total_paid", 9.9999999999999998864e-161}}}},
    {{"loan_payment_split",
      {num("principal", 1e-300), num("annual_rate", 1e-300), num("years", 30), count("payment_number", 12)},
      {{"principal_part", 2.7777777777777778474e-303}, {"payment", 2.7777777777777778474e-303}}}},
    // The payments grown over the periods fall among the subnormals before the division by the
    // rate; a principal near the largest double grown over them passes it.
    {{"loan_balance",
      {num("principal", 1e-300), num("annual_rate", 1e-300), num("years", 30), count("payments_made", 60)},
      {{"balance", 8.3333333333333335422e-301}, {"payment", 2.7777777777777778474e-303}}}},
    {{"loan_balance",
      {num("principal", 1.7e308), num("annual_rate", 0.06), num("years", 30), count("payments_made", 60)},
      {{"balance", 1.5819240659879324613e+308}, {"payment", 1.0192358927596790099e+306}}}},
    {{"loan_cumulative_interest",
      {num("principal", 1.79e308), num("annual_rate", 0.06), num("years", 30), count("payments_made", 12)},
      {{"cumulative_interest", 1.068020431530579403e+307}, {"principal_repaid", 2.1981409649753268385e+306}}}},
    // The running totals of the discounted flows pass the largest double; the NPV does not.
    {{"npv", {num("rate", 0.1), text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307")},
      {{"npv", -3.5762584522915119108e+306}}}},
    {{"npv", {num("rate", 0.1), text("cash_flows", "-1e308, 1e308, 1e308")}, {{"npv", 7.3553719008264461517e+307}}}},
    {{"profitability_index", {num("rate", 0.1), text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307")},
      {{"profitability_index", 0.97896318557475581229},
       {"pv_future", 1.6642374154770848809e+308},
       {"npv", -3.5762584522915119108e+306}}}},
    {{"equivalent_annual_annuity", {num("rate", 0.1), text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307")},
      {{"eaa", -1.4380664652567983081e+306}, {"npv", -3.5762584522915119108e+306}}}},
    // NPV x rate falls among the subnormals; the level payment, about NPV / n, does not.
    {{"equivalent_annual_annuity", {num("rate", 1e-160), text("cash_flows", "-1e-160, 3e-161, 4e-161, 5e-161")},
      {{"eaa", 6.6666666666666666667e-162}, {"npv", 2.0e-161}}}},
    {{"irr", {text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307")}, {{"irr", 0.088963394693349935318}}}},
    // Rates near 1e305: the root in v = 1 / (1 + r) lies near 2^-1010, far below where the
    // first 300 halvings reach, and after a zero first flow v^2 underflows though 9e307 v^2
    // does not.
    {{"irr", {text("cash_flows", "-1000, 9e307, 400, 500")}, {{"irr", 9.0e+304}}}},
    {{"irr", {text("cash_flows", "0, -600, 9e307")}, {{"irr", 1.5e+305}}}},
    {{"crossover_rate", {text("cash_flows_a", "-1000, 100, 9e307"), text("cash_flows_b", "-1000, 700, 500")},
      {{"crossover_rate", 1.5e+305}, {"npv_at_crossover", -1000.0}}}},
    {{"crossover_rate",
      {text("cash_flows_a", "-1000, 100, 1200"), text("cash_flows_b", "-1.7e308, 1.19e308, 8.5e307")},
      {{"crossover_rate", 0.13898669190297500226}, {"npv_at_crossover", 12.802053586598992844}}}},
    // A - B passes the largest double in two periods; the rate at which they are worth the same
    // does not.
    {{"crossover_rate",
      {text("cash_flows_a", "-1.7e308, 1e307, 1.7e308"), text("cash_flows_b", "1.7e308, 7e307, -1.5e308")},
      {{"crossover_rate", -0.11408851990122387138}, {"npv_at_crossover", 5.7892702180957266035e+307}}}},
    // A flow discounted at -50% passes the largest double; the payback is a ratio of flows.
    {{"discounted_payback", {num("rate", -0.5), text("cash_flows", "-1.7e308, 1.7e308")},
      {{"discounted_payback", 0.5}}}},
    {{"discounted_payback", {num("rate", -0.5), text("cash_flows", "-1e308, 1e307, 1e308")},
      {{"discounted_payback", 1.2}}}},
    // The terminal value over outflows worth 1e-308 passes the largest double; its cube root
    // does not.
    {{"mirr",
      {text("cash_flows", "-1e-308, 300, 400, 500"), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
      {{"mirr", 5.0971918412159602873e+103}, {"terminal_value", 1324.3199999999999952}, {"pv_outflows", 1.0e-308}}}},
    // D0 (1 + g1) passes the largest double; its discounted worth and the terminal value at a
    // stable growth far below the return do not.
    {{"two_stage_ddm",
      {num("dividend", 1.7e308), num("high_growth", 0.15), count("high_growth_years", 1), num("stable_growth", -0.5),
       num("required_return", 0.99)},
      {{"price", 1.3120805369127516321e+308},
       {"terminal_value", 6.5604026845637581606e+307},
       {"pv_terminal", 3.2966847661124413015e+307},
       {"pv_high_growth_dividends", 9.8241206030150750198e+307}}}},
    // (1 + g1)^200 = 1e-400 underflows; D0 times it does not.
    {{"two_stage_ddm",
      {num("dividend", 1e300), num("high_growth", -0.99), count("high_growth_years", 200), num("stable_growth", 0.04),
       num("required_return", 0.1)},
      {{"price", 9.1743119266055132453e+297},
       {"terminal_value", 1.7333333333336411913e-99},
       {"pv_terminal", 9.1273574154455813859e-108}}}},

    // D0 (1 + g) is subnormal and keeps few digits; the yield over a tiny price is ordinary.
    {{"gordon_implied_return",
      {num("price", 1e-310), num("dividend", 5e-324), num("growth", 0.04)},
      {{"dividend_yield", 5.1382827167489797613e-14}, {"required_return", 0.040000000000051383660}}}},
    {{"gordon_implied_return",
      {num("price", 2e-308), num("dividend", 1e-320), num("growth", 0.04)},
      {{"dividend_yield", 5.1999421093499521038e-13}, {"required_return", 0.040000000000519995044}}}},

    // Flows among the subnormals lose their digits in every product with the discount factor;
    // the rate does not.
    {{"irr", {text("cash_flows", "-1e-320, 3e-321, 4e-321, 5e-321")}, {{"irr", 0.089002540549394295036}}}},
    // The first flow is subnormal and the terms at a root near 2e176 fall there too.
    {{"irr", {text("cash_flows", "-8.435e-313, 7.01e-240, 3.833e+40, 1.359e-45")},
      {{"irr", 2.1317038333104268233e+176}}}},
    // The terminal value and the outflows' worth fall among the subnormals; their rate does not.
    {{"mirr",
      {text("cash_flows", "-1e-320, 3e-321, 4e-321, 5e-321"), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
      {{"mirr", 0.098183611491817383152}}}},
    // The later flows' worth falls among the subnormals; the index, a ratio, does not.
    {{"profitability_index", {num("rate", 0.1), text("cash_flows", "-1e-323, 5e-324, 5e-324, 5e-324")},
      {{"profitability_index", 1.2434259954921111824}}}},
    // The discounted flows fall among the subnormals; the payback, a ratio of them, does not.
    {{"discounted_payback",
      {num("rate", 0.1), text("cash_flows", "-1e-315, 3e-316, 4e-316, 4.99999997e-316, 2e-316")},
      {{"discounted_payback", 3.1540000147552704689}}}},
    // A - B lies among the subnormals; the rate at which the projects are worth the same does not.
    {{"crossover_rate",
      {text("cash_flows_a", "-8.3333333e-316, 8.333333e-317, 1e-315"),
       text("cash_flows_b", "-2e-315, 1.4e-315, 1.000000003e-315")},
      {{"crossover_rate", 0.12857143190034101986}}}},
    // The crossover lies within 1e-13 of -100%, where the rate's last place moves the NPV by more
    // than its check allowed.
    {{"crossover_rate",
      {text("cash_flows_a", "-2.178e+28, 2.178e+27, 2.614e+28"), text("cash_flows_b", "-4.835e+140, 25400000.0, 2.35e+114")},
      {{"crossover_rate", -0.99999999999993028348}}}},

    // ---- bonds, term structure, forwards, life tables and contingencies ----
    // The face times the coupon rate falls below the normal doubles; the current yield does not.
    {{"bond_price",
      {num("face", 1e-308), num("coupon_rate", 1e-300), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
      {{"current_yield", 1.8061112346694138181e-300}}}},
    {{"bond_price",
      {num("face", 1e-160), num("coupon_rate", 1e-160), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
      {{"current_yield", 1.8061112346694137523e-160}}}},
    // The coupons' worth, priced in the yield search, falls below the normal doubles; priced at
    // unit scale it does not.
    {{"bond_ytm",
      {num("price", 1e-309), num("face", 1e-309), num("coupon_rate", 0.01), num("years", 5), count("frequency", 2)},
      {{"ytm", 0.010000000000000000208}, {"current_yield", 0.010000000000000000208}}}},
    // At -90% a year the discount over 400 years, 1e400, passes the largest double; the price of a
    // face of 1e-300 does not.
    {{"bond_price",
      {num("face", 1e-300), num("coupon_rate", 0.05), num("years", 400), num("ytm", -0.9), count("frequency", 1)},
      {{"price", 1.0555555555556493359e100}}}},
    {{"bond_duration",
      {num("face", 1e-300), num("coupon_rate", 0.05), num("years", 400), num("ytm", -0.9), count("frequency", 1)},
      {{"macaulay_duration", 399.99415204678362573},
       {"modified_duration", 3999.9415204678371455},
       {"price", 1.0555555555556493359e100}}}},
    // The flows weighted by their times pass the largest double; the duration and the price do not.
    {{"bond_duration",
      {num("face", 9e307), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
      {{"macaulay_duration", 7.8949973401823424219},
       {"modified_duration", 7.6650459613420800295},
       {"price", 8.3305136312795029814e307}}}},
    // A price below the normal doubles would leave the duration few digits.
    {{"bond_duration",
      {num("face", 1e-306), num("coupon_rate", 1e-6), num("years", 1000), num("ytm", 0.9), count("frequency", 1)},
      {{"macaulay_duration", 2.1111111111111110837}, {"modified_duration", 1.1111111111111110837}}}},
    {{"bond_convexity",
      {num("face", 1.7e308), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
      {{"convexity", 71.785398012900039793}, {"price", 1.5735414636861281972e308}}}},
    {{"bond_convexity",
      {num("face", 9e307), num("coupon_rate", 1e-300), num("years", 10), num("ytm", 0.06), count("frequency", 2)},
      {{"convexity", 98.972570459044207962}, {"price", 4.9830817876770135400e307}}}},
    // The price times its duration or convexity passes the largest double; the estimates do not.
    {{"bond_price_change",
      {num("face", 9e307), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), num("yield_change", 0.01),
       count("frequency", 2)},
      {{"duration_estimate", -6.3853769865344101268e306},
       {"duration_convexity_estimate", -6.0863723681977659503e306},
       {"actual_change", -6.0962992845520841073e306},
       {"new_price", 7.7208837028242945706e307},
       {"price", 8.3305136312795029814e307}}}},
    {{"bond_price_change",
      {num("face", 9e307), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), num("yield_change", 1e-160),
       count("frequency", 2)},
      {{"duration_estimate", -6.3853769865344099213e148},
       {"duration_convexity_estimate", -6.3853769865344099213e148},
       {"actual_change", -6.3853769865344099213e148}}}},
    // The count of half years passes the largest double; the discount over them does not.
    {{"zero_coupon_bond",
      {num("face", 1000), num("ytm", 1e-308), num("years", 9e307), text("compounding", "semiannual")},
      {{"price", 406.56965974059912482}, {"discount_factor", 0.40656965974059912482}}}},
    // The discount factor falls below the normal doubles; the price of a face near the largest does not.
    {{"zero_coupon_bond",
      {num("face", 1.7e308), num("ytm", 0.05), num("years", 14600), text("compounding", "annual")},
      {{"price", 0.073566907517597254216}}}},
    // The growth factors pass the largest double; the forward rate does not.
    {{"forward_rate",
      {num("spot_rate_1", 0.04), num("maturity_1", 9e307), num("spot_rate_2", 0.05), num("maturity_2", 1.7e308)},
      {{"forward_rate", 0.061364979844957518681}}}},
    // A maturity near the smallest double times a small log falls below the normal doubles.
    {{"forward_rate",
      {num("spot_rate_1", 0.04), num("maturity_1", 0), num("spot_rate_2", 1e-20), num("maturity_2", 1e-300)},
      {{"forward_rate", 9.9999999999999994515e-21}}}},
    // e^720 passes the largest double, and e^-720 falls below the normal doubles; the forwards do not.
    {{"forward_price", {num("spot", 1e-300), num("rate", 0.9), num("time", 800)}, {{"forward", 4920700930263.9032504}}}},
    {{"forward_price",
      {num("spot", 1.7e308), num("rate", -0.9), num("time", 800)},
      {{"forward", 0.000034547923641212368661}}}},
    {{"forward_price_dividends",
      {num("spot", 1e-300), num("rate", 0.9), num("time", 800), text("dividends", "1e-310"), text("dividend_times", "1")},
      {{"forward", 4920700930063.8424801}}}},

    // ---- options ----
    // spot / strike is past the largest double; its logarithm is not.
    {{"black_scholes",
      {num("spot", 100), num("strike", 1e-308), num("time", 1), num("rate", 0.05), num("volatility", 0.2)},
      {{"call", 100.0}, {"put", 0.0}, {"d1", 3569.3568941407706126}, {"d2", 3569.1568941407706126}}}},
    // N(d1) and N(d2) are below the smallest double; their products with the spot and the
    // strike are not.
    {{"black_scholes",
      {num("spot", 1e270), num("strike", 7e303), num("time", 1), num("rate", 0.05), num("volatility", 2)},
      {{"call", 1.3782240763257810461e-46},
       {"put", 6.6586059715049983359e303},
       {"d1", -37.940609108929410436},
       {"d2", -39.940609108929410436}}}},
    // The square of the volatility is below the smallest double, and with r = q it is the
    // whole drift.
    {{"black_scholes",
      {num("spot", 100), num("strike", 100), num("time", 1), num("rate", 0.05), num("volatility", 1e-200),
       num("dividend_yield", 0.05)},
      {{"d1", 4.9999999999999999105e-201}, {"d2", -4.9999999999999999105e-201}}}},
    // The normal density and N(d1) are below the smallest double, the spot near the largest.
    {{"bs_greeks",
      {num("spot", 1e300), num("strike", 2.1e303), num("time", 1), num("rate", 0.05), num("volatility", 0.2)},
      {{"put_delta", -1.0},
       {"vega", 5.172945210854238881e-13},
       {"call_theta", -5.2407876938482989462e-14},
       {"call_rho", 1.3568496598811954859e-14},
       {"put_rho", -1.9975817914514993849e303}}}},
    // K T is past the largest double and e^-rT below the smallest: the rhos vanish.
    {{"bs_greeks",
      {num("spot", 100), num("strike", 100), num("time", 9e307), num("rate", 0.05), num("volatility", 0.2)},
      {{"call_delta", 1.0}, {"put_delta", 0.0}, {"call_rho", 0.0}, {"put_rho", 0.0}}}},
    // S sigma sqrt(T), which gamma divides by, is subnormal.
    {{"bs_greeks",
      {num("spot", 1e-300), num("strike", 1e-300), num("time", 1), num("rate", 1e-19), num("volatility", 1e-20)},
      {{"call_delta", 1.0}, {"gamma", 7.6945986267063964201e297}}}},
    // The highest prices at expiry are past the largest double.
    {{"binomial_option",
      {num("spot", 1.7e308), num("strike", 100), num("time", 1), num("rate", 0.05), num("volatility", 0.2),
       count("steps", 3)},
      {{"price", 1.6999999999999999388e308}, {"delta", 1.0}}}},
    {{"binomial_option",
      {num("spot", 1.5e308), num("strike", 7.5e307), num("time", 1), num("rate", 0.05), num("volatility", 0.2),
       count("steps", 50), text("option_type", "put")},
      {{"price", 3.7169413194097897978e302}, {"delta", -0.000050174637979768196972}}}},
    // The tree's highest prices pass the largest double while the strike is far below the spot:
    // no scale of the spot and the strike keeps both among the normal doubles.
    {{"binomial_option",
      {num("spot", 4), num("strike", 1e-30), num("time", 20.2), num("rate", 0.05), num("volatility", 4.99),
       count("steps", 1000), text("option_type", "put")},
      {{"price", 3.6421897957151404e-31}, {"delta", -8.8453326577100524e-47}}}},
    // u^1000 itself passes the largest double.
    {{"binomial_option",
      {num("spot", 100), num("strike", 100), num("time", 1e6), num("rate", 0.05), num("volatility", 4.9),
       count("steps", 1000)},
      {{"price", 99.999999999993202}, {"delta", 0.99999999999993209}}}},
    // Deep in the money, the two values after the first step are the strike less nearly
    // nothing: their difference is all rounding, the difference of their payoffs is not.
    {{"binomial_option",
      {num("spot", 1e-150), num("strike", 1), num("time", 100), num("rate", 0), num("volatility", 0.2),
       count("steps", 1000), text("option_type", "put")},
      {{"price", 1.0}, {"delta", -0.99999999999999945}}}},
    {{"binomial_option",
      {num("spot", 1e250), num("strike", 1e300), num("time", 20), num("rate", 0.05), num("volatility", 2),
       count("steps", 1000), text("option_type", "put")},
      {{"price", 3.6787944117145348e299}, {"delta", -1.0000000000000853}}}},
    // e^-qT and e^-rT are below the smallest double; the present values are not.
    {{"put_call_parity",
      {num("call_price", 1e-40), num("spot", 1e300), num("strike", 2e300), num("time", 7500), num("rate", 0.1),
       num("dividend_yield", 0.1)},
      {{"put_price", 1.9016849634749373663e-26},
       {"pv_strike", 3.8033699269498547326e-26},
       {"pv_spot", 1.9016849634749273663e-26}}}},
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
    // The quantity fits; the tax revenue, 2.5e615, does not.
    {"per_unit_tax",
     {num("demand_intercept", 1.5e308), num("demand_slope", 1), num("supply_intercept", -20), num("supply_slope", 1),
      num("tax", 1e308)},
     "Per-unit tax incidence (linear curves): with these inputs, the tax revenue comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    // The producer surplus fits; the consumer surplus, 2.5e319, does not.
    {"market_equilibrium",
     {num("demand_intercept", 1e160), num("demand_slope", 2), num("supply_intercept", 1e-300), num("supply_slope", 1e308)},
     "Market equilibrium and surplus (linear curves): with these inputs, the consumer surplus comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // The quantity is 5e309; the deadweight loss, 1.25e299, fits.
    {"monopoly", {num("price_intercept", 1e-10), num("price_slope", 1e-320), num("marginal_cost", 0)},
     "Monopoly profit maximization: with these inputs, the quantity comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    // 2 c1 is past the largest double, and firm 1 would make less than nothing.
    {"cournot", {num("price_intercept", 9e307), num("price_slope", 1), num("cost_1", 9e307), num("cost_2", 10)},
     "Cournot duopoly equilibrium: one firm would not produce: the costs are too different for an interior Cournot "
     "equilibrium."},
    // The quantities fit; firm 1's profit, 3.2e615, does not.
    {"cournot", {num("price_intercept", 1.7e308), num("price_slope", 1), num("cost_1", 0), num("cost_2", 0)},
     "Cournot duopoly equilibrium: with these inputs, firm 1's profit comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    // 2 c_leader is past the largest double, and the leader would make less than nothing.
    {"stackelberg", {num("price_intercept", 100), num("price_slope", 1), num("cost_leader", 9e307), num("cost_follower", 9e307)},
     "Stackelberg duopoly equilibrium: one firm would not produce: no interior Stackelberg equilibrium."},
    // The quantities and the price fit; the leader's profit, 1.5e614, does not.
    {"stackelberg", {num("price_intercept", 1.7e308), num("price_slope", 4), num("cost_leader", 1e308), num("cost_follower", 1e308)},
     "Stackelberg duopoly equilibrium: with these inputs, the leader's profit comes out larger than the largest number "
     "this program can represent (about 1e308)."},

    // ---- an output past the doubles, named instead of failing its re-check ----
    // The steady-state capital, about 278, fits; the golden-rule capital, about 7e601, does not.
    {"solow_steady_state",
     {num("saving_rate", 1e-300), num("population_growth", 0.01), num("depreciation", 0.05), num("alpha", 0.5),
      num("productivity", 1e300)},
     "Solow model steady state: with these inputs, the golden-rule capital comes out larger than the largest number "
     "this program can represent (about 1e308): its power 1 / (1 - alpha) grows without bound as alpha nears 1."},
    {"break_even", {num("fixed_costs", 1.7e308), num("price", 1), num("variable_cost", 0.9999999)},
     "Break-even and target-profit volume: with these inputs, the quantity comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    // The interest, 1.3e307, fits; the amount does not.
    {"simple_interest", {num("principal", 1.7e308), num("rate", 0.3), num("years", 0.25)},
     "Simple interest: with these inputs, the amount comes out larger than the largest number this program can "
     "represent (about 1e308)."},
    // The ratio, 1.2e311, passes the largest double; its square root, the growth rate, does not.
    {"cagr", {num("begin_value", 1e-308), num("end_value", 1210), num("years", 2)},
     "Compound annual growth rate: with these inputs, the total growth comes out larger than the largest number this "
     "program can represent (about 1e308)."},

    // ---- correlation, regressions, diagnostics, concentration, return statistics ----
    // r = 0.5 fits; the covariance, 5e319, does not.
    {"correlation", {text("x", "1e160, 2e160, 3e160"), text("y", "1e160, 3e160, 2e160")},
     "Correlation and covariance of two series: with these inputs, the covariance comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    // The slope is 5e319.
    {"ols_simple", {text("x", "1e-160, 2e-160, 3e-160"), text("y", "1e160, 3e160, 2e160")},
     "Simple linear regression (OLS): with these inputs, the slope comes out larger than the largest number this "
     "program can represent (about 1e308)."},

    // Probabilities whose sum is past the largest double do not add up to 1.
    {"scenario_return", {text("probabilities", "1.7e308, 1.7e308"), text("returns", "0.1, 0.2")},
     "Expected return and risk from scenarios: the probabilities must be non-negative and add up to 1."},
    // Probabilities a little over 1 take the expected return past the largest double.
    {"scenario_return", {text("probabilities", "1.0000000005"), text("returns", "1.7976931348623157e308")},
     "Expected return and risk from scenarios: with these inputs, the expected return comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // The risks, about 1e-320, are not zero; the ratios over them are past the largest double.
    {"sharpe_ratio", {text("returns", "1e-320, 2e-320"), num("risk_free", 0.5)},
     "Sharpe ratio: with these inputs, the Sharpe ratio comes out larger than the largest number this program can "
     "represent (about 1e308)."},
    {"sortino_ratio", {text("returns", "-1e-320, 0.9"), num("target", 0.0)},
     "Sortino ratio: with these inputs, the Sortino ratio comes out larger than the largest number this program can "
     "represent (about 1e308)."},

    // ---- portfolios and value at risk ----
    // The variance itself, not only its terms, is past the largest double.
    {"two_asset_portfolio",
     {num("weight_1", 0.6), num("return_1", 0.1), num("return_2", 0.15), num("sd_1", 9e307), num("sd_2", 0.3),
      num("correlation", 0.1)},
     "Two-asset portfolio return and risk: with these inputs, the portfolio's variance comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // The mean return over a horizon near the largest double, times the value, is a gain past it:
    // the value at risk is about -4.5e310.
    {"parametric_var",
     {num("mean", 0.0005), num("std_dev", 0.012), num("confidence", 0.99), num("horizon", 9e307),
      num("portfolio_value", 1e6)},
     "Parametric (normal) value at risk and expected shortfall: with these inputs, the size of the value at risk "
     "comes out larger than the largest number this program can represent (about 1e308)."},
    {"portfolio_var",
     {text("weights", "9e307, 6e307"), text("covariance", "[[0.0004, 0.00006], [0.00006, 0.0009]]"),
      num("confidence", 0.99), num("portfolio_value", 1e6)},
     "Portfolio value at risk (variance-covariance): with these inputs, the value at risk comes out larger than the "
     "largest number this program can represent (about 1e308)."},

    // ---- price indices, inflation, growth, interest and annuities ----
    // The Laspeyres index is 3e309.
    {"price_indices",
     {text("base_prices", "2, 5"), text("base_quantities", "100, 50"), text("current_prices", "9e307, 9e307"),
      text("current_quantities", "150, 40")},
     "Laspeyres, Paasche and Fisher price indices: with these inputs, the Laspeyres index comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // Real GDP is about 1e310; the base year's GDP fits.
    {"gdp_deflator",
     {text("base_prices", "3.6e307, 9e307"), text("base_quantities", "100, 50"), text("current_prices", "3, 6"),
      text("current_quantities", "120, 60")},
     "Nominal GDP, real GDP and the GDP deflator: with these inputs, the real GDP comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    // The price where the curves cross, 6e309, is past the largest double, and above it the price buyers pay.
    {"per_unit_tax",
     {num("demand_intercept", 100), num("demand_slope", 1e-308), num("supply_intercept", -20),
      num("supply_slope", 1e-308), num("tax", 3)},
     "Per-unit tax incidence (linear curves): with these inputs, the price buyers pay comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // The amount and the future value themselves pass the largest double, 1.8e536 and 2e536.
    {"compound_interest", {num("principal", 1e-300), num("rate", 0.9), num("years", 3000)},
     "Compound interest: with these inputs, the amount comes out larger than the largest number this program can "
     "represent (about 1e308): it grows with the rate over the years."},
    {"future_value_annuity", {num("payment", 1e-300), num("rate", 0.9), num("periods", 3000)},
     "Future value of an annuity: with these inputs, the future value comes out larger than the largest number this "
     "program can represent (about 1e308): it grows with the rate over the periods."},

    // ---- loans, capital budgeting, project comparison, dividend discount ----
    // The total of the payments is 1.9e308; the interest paid after 2000 payments is 1e309.
    {"loan_payment", {num("principal", 9e307), num("annual_rate", 0.06), num("years", 30)},
     "Loan payment (amortizing loan): with these inputs, the total of the payments comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    {"loan_cumulative_interest",
     {num("principal", 1e308), num("annual_rate", 0.06), num("years", 1000), count("payments_made", 2000)},
     "Cumulative interest of a loan: with these inputs, the interest paid comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    // The NPV is 4.7e308; the worth of the later flows 2.04e308, though the index is 1.2.
    {"npv", {num("rate", 0.1), text("cash_flows", "1.7e308, 1.7e308, 1.7e308")},
     "Net present value: with these inputs, the net present value comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    {"profitability_index", {num("rate", 1e-160), text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307")},
     "Profitability index: with these inputs, the present value of the later flows comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    // The index is 9.8e310.
    {"profitability_index", {num("rate", 0.1), text("cash_flows", "-1e-308, 300, 400, 500")},
     "Profitability index: with these inputs, the profitability index comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    // The rate is 3e310.
    {"irr", {text("cash_flows", "-1e-308, 300, 400, 500")},
     "Internal rate of return: with these inputs, the internal rate of return comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    // The terminal value is 2.25e308.
    {"mirr",
     {text("cash_flows", "-1.7e308, 5.1e307, 6.8e307, 8.5e307"), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
     "Modified internal rate of return: with these inputs, the terminal value comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    // The price is 1.56e309; D1 is 1.86e308.
    {"gordon_growth", {num("dividend", 9e307), num("required_return", 0.1), num("growth", 0.04)},
     "Dividend discount model (Gordon growth): with these inputs, the price comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    {"gordon_growth", {num("dividend", 1.79e308), num("required_return", 0.1), num("growth", 0.04)},
     "Dividend discount model (Gordon growth): with these inputs, the next dividend comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    // The terminal value is 5.9e309; the high-growth dividends are worth 2.2e308.
    {"two_stage_ddm",
     {num("dividend", 1.7e308), num("high_growth", 0.15), count("high_growth_years", 5), num("stable_growth", 0.04),
      num("required_return", 0.1)},
     "Two-stage dividend discount model: with these inputs, the terminal value comes out larger than the largest "
     "number this program can represent (about 1e308)."},
    {"two_stage_ddm",
     {num("dividend", 1.7e308), num("high_growth", 0.15), count("high_growth_years", 5), num("stable_growth", -0.5),
      num("required_return", 0.99)},
     "Two-stage dividend discount model: with these inputs, the present value of the high-growth dividends comes out "
     "larger than the largest number this program can represent (about 1e308)."},

    // ---- bonds, term structure, forwards, life tables and contingencies ----
    {"bond_price",
     {num("face", 1.7e308), num("coupon_rate", 0.05), num("years", 10), num("ytm", 1e-300), count("frequency", 2)},
     "Bond price from its yield: with these inputs, the price comes out larger than the largest number this program "
     "can represent (about 1e308)."},
    {"bond_price_change",
     {num("face", 1.7e308), num("coupon_rate", 0.05), num("years", 10), num("ytm", 0.06), num("yield_change", 0.3),
      count("frequency", 2)},
     "Bond price change from duration and convexity: with these inputs, the duration estimate comes out larger than "
     "the largest number this program can represent (about 1e308)."},
    // The price, about 1e100, fits; the discount factor, about 1e400, does not.
    {"zero_coupon_bond",
     {num("face", 1e-300), num("ytm", -0.9), num("years", 400), text("compounding", "annual")},
     "Price of a zero-coupon bond: with these inputs, the discount factor comes out larger than the largest number "
     "this program can represent (about 1e308): a negative yield grows it over the years."},
    {"forward_price",
     {num("spot", 1.79e308), num("rate", 0.05), num("time", 0.5), num("dividend_yield", 0.02)},
     "Forward price with cost of carry: with these inputs, the forward price comes out larger than the largest number "
     "this program can represent (about 1e308): it grows with rate - dividend_yield over the time."},
    {"forward_price_dividends",
     {num("spot", 1.79e308), num("rate", 0.05), num("time", 1), text("dividends", "0.75, 0.75"),
      text("dividend_times", "0.25, 0.75")},
     "Forward price with known dividends: with these inputs, the forward price or the dividends' present value comes "
     "out larger than the largest number this program can represent (about 1e308)."},
    {"life_annuity_due",
     {text("mortality_rates", "0.1, 0.3, 0.6, 1"), num("interest_rate", 0.05), num("payment", 9e307)},
     "Whole life annuity-due: with these inputs, the present value comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    {"temporary_annuity_due",
     {text("mortality_rates", "0.01, 0.02, 0.03"), num("interest_rate", 0.04), count("term", 3),
      num("payment", 1.7e308)},
     "Temporary life annuity-due: with these inputs, the present value comes out larger than the largest number this "
     "program can represent (about 1e308)."},
    {"net_premium_whole_life",
     {text("mortality_rates", "0.1, 0.3, 0.6, 1"), num("interest_rate", -0.5), num("benefit", 1.7e308)},
     "Net annual premium for whole life insurance: with these inputs, the insurance's present value comes out larger "
     "than the largest number this program can represent (about 1e308)."},

    // ---- options ----
    // d1 itself, about 7e310, is past the largest double.
    {"black_scholes",
     {num("spot", 9e307), num("strike", 100), num("time", 1), num("rate", 0.05), num("volatility", 1e-308)},
     "Black-Scholes option prices: with these inputs, the size of d1 comes out larger than the largest number this "
     "program can represent (about 1e308): the log of spot / strike and the drift are that many times volatility "
     "times sqrt(time)."},
    // K T e^-rT is about -3.7e309; the call's rho is 0.
    {"bs_greeks",
     {num("spot", 100), num("strike", 100), num("time", 9e307), num("rate", 1e-308), num("volatility", 0.2)},
     "Black-Scholes Greeks: with these inputs, the size of the put's rho comes out larger than the largest number "
     "this program can represent (about 1e308)."},
    {"bs_greeks",
     {num("spot", 1e-300), num("strike", 1e-300), num("time", 1e-16), num("rate", 0), num("volatility", 1e-3)},
     "Black-Scholes Greeks: with these inputs, gamma comes out larger than the largest number this program can "
     "represent (about 1e308)."},
    // S e^-qT, about 2.8e308, is the price.
    {"binomial_option",
     {num("spot", 1.7e308), num("strike", 100), num("time", 1), num("rate", -0.5), num("dividend_yield", -0.5),
      num("volatility", 0.2), count("steps", 3)},
     "Binomial option price (Cox-Ross-Rubinstein): with these inputs, the option's price comes out larger than the "
     "largest number this program can represent (about 1e308)."},
    // spot / strike is below the smallest double: the price is out of reach, not the logarithm.
    {"implied_volatility",
     {num("option_price", 10.4506), num("spot", 1e-300), num("strike", 1e160), num("time", 1), num("rate", 0.05)},
     "Implied volatility: the price is outside the range Black-Scholes can produce (volatility 0.01% to 500%): it "
     "violates the no-arbitrage bounds or implies an extreme volatility."},
};

TEST(IntermediateRange, ARefusalNamesOnlyWhatTrulyLeavesTheDoubles) {
    for (const RefusalCase& c : refused) expect_refused(c);
}

}  // namespace
}  // namespace valmora
