// The rates that equity valuation and project appraisal discount with: an asset's expected
// return on the security market line (CAPM), and the weighted average cost of a firm's
// capital at market-value weights, with the tax shield on its debt.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/sums_in_range.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view no_total_value_message = "the firm needs a positive total value";

// The highest tax rate accepted; the rate itself is allowed, which the displayed condition
// "0 <= tax_rate < 0.99" does not say.
constexpr double highest_tax_rate = 0.99;

PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

// E[R] = rf + beta (rm - rf); beta may take any sign or size.
PyResult<PyValue> solve_capm(std::span<const PyValue> in) {
    const PyValue rf = TRY(decimal_rate("risk_free", in[0]));
    const PyValue beta = TRY(require_finite("beta", in[1]));
    const PyValue rm = TRY(decimal_rate("market_return", in[2]));
    return outputs({{"expected_return", rf + beta * (rm - rf)},
                    {"market_risk_premium", rm - rf},
                    {"risk_premium", beta * (rm - rf)}});
}

// WACC = E/V re + D/V rd (1 - t) with V = E + D. The firm's total value is checked before
// any rate.
PyResult<PyValue> solve_wacc(std::span<const PyValue> in) {
    const PyValue e = TRY(require_non_negative("equity_value", in[0]));
    const PyValue d = TRY(require_non_negative("debt_value", in[1]));
    TRY(refuse_unless(TRY(0 < e + d), no_total_value_message));
    const PyValue re = TRY(decimal_rate("cost_of_equity", in[2]));
    const PyValue rd = TRY(decimal_rate("cost_of_debt", in[3]));
    const PyValue t = TRY(require_between("tax_rate", in[4], real(0.0), real(highest_tax_rate)));
    // The weights E/V and D/V, also for a firm worth more than the largest double in all.
    const PyValue equity_weight = TRY(share_of_sum(e, d));
    const PyValue debt_weight = TRY(share_of_sum(d, e));
    return outputs({{"wacc", equity_weight * re + (debt_weight * rd) * (1 - t)},
                    {"after_tax_cost_of_debt", rd * (1 - t)},
                    {"equity_weight", equity_weight},
                    {"debt_weight", debt_weight}});
}

constexpr SolverInput capm_inputs[] = {required("risk_free"), required("beta"), required("market_return")};
constexpr SolverInput wacc_inputs[] = {required("equity_value"), required("debt_value"), required("cost_of_equity"),
                                       required("cost_of_debt"), required("tax_rate")};

constexpr ProcedureRow rows[] = {
    {"capm", capm_inputs, solve_capm},
    {"wacc", wacc_inputs, solve_wacc},
};

}  // namespace

std::span<const ProcedureRow> cost_of_capital_rows() { return rows; }

}  // namespace valmora
