#pragma once

// The procedure groups, one source file each, with its solvers and the rows that list them
// for the dispatcher's table.

#include <span>

#include "solving/procedure_row.h"

namespace valmora {

std::span<const ProcedureRow> interest_rows();             // interest, discounting and rates
std::span<const ProcedureRow> annuities_rows();            // annuities and perpetuities
std::span<const ProcedureRow> loans_rows();                // amortizing loans
std::span<const ProcedureRow> growth_rows();               // growth rates and real rates
std::span<const ProcedureRow> capital_budgeting_rows();    // one project's cash flows
std::span<const ProcedureRow> project_comparison_rows();   // comparing projects, discounted payback
std::span<const ProcedureRow> bonds_rows();                // level-coupon bonds: price, risk, yield
std::span<const ProcedureRow> bond_term_structure_rows();  // zero-coupon bonds and forward rates
std::span<const ProcedureRow> options_rows();              // European options: prices, parity, Greeks
std::span<const ProcedureRow> implied_volatility_rows();   // the volatility a market price implies
std::span<const ProcedureRow> forwards_rows();             // forward prices
std::span<const ProcedureRow> dividend_discount_rows();    // shares valued from their dividends
std::span<const ProcedureRow> cost_of_capital_rows();      // CAPM and WACC
std::span<const ProcedureRow> covariance_portfolio_rows();  // portfolios over a covariance matrix
std::span<const ProcedureRow> value_at_risk_rows();         // value at risk and expected shortfall
std::span<const ProcedureRow> performance_ratio_rows();     // Sharpe, Sortino and information ratios
std::span<const ProcedureRow> market_model_rows();          // beta, Treynor ratio and Jensen's alpha
std::span<const ProcedureRow> two_asset_portfolio_rows();   // two assets by their risks and correlation
std::span<const ProcedureRow> scenario_return_rows();       // returns under probable scenarios
std::span<const ProcedureRow> return_average_rows();        // mean returns and maximum drawdown
std::span<const ProcedureRow> regression_rows();            // simple and multiple least-squares regression
std::span<const ProcedureRow> series_diagnostic_rows();     // correlation, Durbin-Watson, log-log elasticity
std::span<const ProcedureRow> life_table_rows();            // survival probabilities, expectation of life
std::span<const ProcedureRow> life_contingency_rows();      // life insurance, life annuities, net premium
std::span<const ProcedureRow> elasticities_rows();         // midpoint and point elasticities of demand
std::span<const ProcedureRow> markets_rows();              // linear supply and demand, a per-unit tax
std::span<const ProcedureRow> cost_volume_profit_rows();   // break-even volume
std::span<const ProcedureRow> market_structure_rows();     // monopoly, Cournot and Stackelberg duopolies
std::span<const ProcedureRow> concentration_rows();        // market concentration and income inequality
std::span<const ProcedureRow> consumer_demand_rows();      // Cobb-Douglas demand
std::span<const ProcedureRow> price_index_rows();          // price indices and the GDP deflator
std::span<const ProcedureRow> inflation_rows();            // inflation from a price index series
std::span<const ProcedureRow> multiplier_rows();           // spending and money multipliers
std::span<const ProcedureRow> solow_rows();                // the Solow steady state

}  // namespace valmora
