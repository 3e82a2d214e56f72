// Summaries of one series in time order: the arithmetic and geometric means of periodic
// returns with the cumulative return, and the maximum drawdown of a price series.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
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
// an earlier fall.
PyResult<PyValue> solve_max_drawdown(std::span<const PyValue> in) {
    const PyValue P = TRY(needs_at_least("prices", in[0], 2));
    const std::vector<PyValue>& prices = P.as_list().items;
    bool positive = true;
    for (const PyValue& p : prices) positive = TRY(0 < p) && positive;
    TRY(refuse_unless(positive, prices_positive_message));
    PyValue peak = prices.front();
    PyValue worst = real(0.0);
    for (const PyValue& p : prices) {
        peak = TRY(max_of(peak, p));
        worst = TRY(max_of(worst, 1 - p / peak));
    }
    return outputs({{"max_drawdown", worst}});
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
