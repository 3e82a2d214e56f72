/*
 * Builds the one procedure table by appending every group's rows and sorting them by key. The
 * table is served as a span over a function-local static vector. C++ static initialization builds
 * that vector once, on the first call, even with concurrent callers. Since the vector is never
 * changed afterwards, every returned span stays valid for the rest of the program.
 */
#include <algorithm>
#include <vector>

#include "procedures/groups.h"
#include "solving/dispatch.h"

namespace valmora {

namespace {

std::vector<ProcedureRow> gathered_rows() {
    std::vector<ProcedureRow> rows;
    for (const auto group : {interest_rows(), annuities_rows(), loans_rows(), growth_rows(), capital_budgeting_rows(),
                             project_comparison_rows(), bonds_rows(), bond_term_structure_rows(), options_rows(),
                             implied_volatility_rows(), forwards_rows(), dividend_discount_rows(),
                             cost_of_capital_rows(), covariance_portfolio_rows(), value_at_risk_rows(),
                             performance_ratio_rows(), market_model_rows(), two_asset_portfolio_rows(),
                             scenario_return_rows(), return_average_rows(), regression_rows(), series_diagnostic_rows(),
                             life_table_rows(), life_contingency_rows(), elasticities_rows(), markets_rows(),
                             cost_volume_profit_rows(), market_structure_rows(), concentration_rows(),
                             consumer_demand_rows(), price_index_rows(), inflation_rows(),
                             multiplier_rows(), solow_rows()}) {
        rows.insert(rows.end(), group.begin(), group.end());
    }
    // ranges::sort is not stable, so rows with equal keys may land in any order relative to each
    // other. find_row takes whichever comes first.
    std::ranges::sort(rows, {}, &ProcedureRow::key);
    return rows;
}

}  // namespace

// Every group's rows in key order, gathered once and never changed.
std::span<const ProcedureRow> procedure_table() {
    static const std::vector<ProcedureRow> rows = gathered_rows();
    return rows;
}

}  // namespace valmora
