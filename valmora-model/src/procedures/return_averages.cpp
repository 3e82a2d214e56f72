// Summaries of one series in time order: the arithmetic and geometric means of periodic
// returns with the cumulative return, and the maximum drawdown of a price series.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "py/convert.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view prices_positive_message = "prices must be positive";

// The geometric mean is exp of the mean log growth, less 1; the cumulative return follows
// from it rather than from a product of the growths, which can differ in the last digits.
PyResult<PyValue> solve_mean_returns(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 1, real(1.0)));
    const std::vector<PyValue>& returns = R.as_list().items;
    std::vector<double> logs;
    logs.reserve(returns.size());
    for (const PyValue& r : returns) logs.push_back(TRY(qor::py::value_to_float(TRY(log1p(r)))));
    const PyValue s = TRY(qor::py::math_fsum(logs));
    const PyValue n = TRY(len(R));
    const PyValue geometric_mean = TRY(exp(s / n) - 1);
    const PyValue arithmetic_mean = TRY(mean_of(R));
    return outputs({{"arithmetic_mean", arithmetic_mean},
                    {"geometric_mean", geometric_mean},
                    {"cumulative_return", pow(1 + geometric_mean, n) - 1}});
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
        const double drawdown = TRY(counted(1.0 - TRY(counted(p / peak))));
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
