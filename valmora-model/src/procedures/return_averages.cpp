// Summaries of one series in time order: the arithmetic and geometric means of periodic
// returns with the cumulative return, and the maximum drawdown of a price series.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "procedures/kernels/small_differences.h"
#include "py/convert.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view prices_positive_message = "prices must be positive";

constexpr double small_drawdown = 1e-3;

// The geometric mean is exp of the mean log growth, less 1; the cumulative return follows
// from it rather than from a product of the growths, which can differ in the last digits.
// Both are growths less 1, taken in their expm1 forms where the returns are so small that
// the growths round next to 1.
PyResult<PyValue> solve_mean_returns(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 1, real(1.0)));
    const std::vector<PyValue>& returns = R.as_list().items;
    std::vector<double> logs;
    logs.reserve(returns.size());
    for (const PyValue& r : returns) logs.push_back(TRY(qor::py::value_to_float(TRY(log1p(r)))));
    const PyValue s = TRY(qor::py::math_fsum(logs));
    const PyValue n = TRY(len(R));
    const PyValue geometric_mean = TRY(exp_less_one(TRY(s / n)));
    const PyValue arithmetic_mean = TRY(mean_of(R));
    return outputs({{"arithmetic_mean", arithmetic_mean},
                    {"geometric_mean", geometric_mean},
                    {"cumulative_return", growth_less_one(geometric_mean, n)}});
}

// How far `price` has fallen below `peak`, 1 - price / peak. Below 1e-3 that difference
// has lost some 1.1e-16 / drawdown of itself to the rounded quotient, so it is taken as
// (peak - price) / peak, whose subtraction is exact there.
PyResult<double> drawdown_from(double peak, double price) {
    const double drawdown = TRY(counted(1.0 - TRY(counted(price / peak))));
    if (!TRY(counted(drawdown < small_drawdown))) return drawdown;
    return counted(TRY(counted(peak - price)) / peak);
}

// Each price falls against the highest price at or before it, so a later rise never cancels
// an earlier fall. The validated prices are floats, so the runtime's steps run on their
// doubles: max keeps the earlier of equals, and 1 - p / peak takes the int 1 as 1.0.
PyResult<PyValue> solve_max_drawdown(std::span<const PyValue> in) {
    const PyValue P = TRY(floats_at_least("prices", in[0], 2));
    const std::vector<PyValue>& prices = P.as_list().items;
    bool positive = true;
    for (const PyValue& p : prices) positive = TRY(counted(0.0 < p.as_float())) && positive;
    TRY(refuse_unless(positive, prices_positive_message));
    double peak = prices.front().as_float();
    double worst = 0.0;
    for (const PyValue& price : prices) {
        const double p = price.as_float();
        if (TRY(counted(peak < p))) peak = p;
        const double drawdown = TRY(drawdown_from(peak, p));
        if (TRY(counted(worst < drawdown))) worst = drawdown;
    }
    return outputs({{"max_drawdown", real(worst)}});
}

constexpr SolverInput mean_returns_inputs[] = {required("returns")};
constexpr SolverInput max_drawdown_inputs[] = {required("prices")};

constexpr ProcedureRow rows[] = {
    {"max_drawdown", max_drawdown_inputs, solve_max_drawdown},
    {"mean_returns", mean_returns_inputs, solve_mean_returns},
};

}  // namespace

std::span<const ProcedureRow> return_average_rows() { return rows; }

}  // namespace valmora
