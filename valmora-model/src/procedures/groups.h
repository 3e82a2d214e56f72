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
std::span<const ProcedureRow> elasticities_rows();         // midpoint and point elasticities of demand
std::span<const ProcedureRow> markets_rows();              // linear supply and demand, a per-unit tax
std::span<const ProcedureRow> cost_volume_profit_rows();   // break-even volume
std::span<const ProcedureRow> market_structure_rows();     // monopoly, Cournot and Stackelberg duopolies
std::span<const ProcedureRow> concentration_rows();        // market concentration and income inequality
std::span<const ProcedureRow> consumer_demand_rows();      // Cobb-Douglas demand

}  // namespace valmora
