// Return per unit of risk of a series of periodic returns: the Sharpe ratio over total risk,
// the Sortino ratio over the downside deviation and the information ratio over the tracking
// error against a benchmark. The tests of a zero risk have no tolerance: a risk of 1e-18
// that rounding leaves is a risk, and its huge ratio an answer.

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

constexpr std::string_view all_equal_message = "the returns must not all be equal (zero standard deviation)";
constexpr std::string_view none_below_target_message = "no return is below the target: the downside deviation is zero";
constexpr std::string_view constant_active_message = "the active returns are constant: the tracking error is zero";

constexpr std::int64_t most_periods_per_year = 100000;

// A decimal rate per period strictly between -1.0 and 1.0, as a float.
PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

PyResult<PyValue> solve_sharpe_ratio(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 2, real(1.0)));
    const PyValue rf = TRY(decimal_rate("risk_free", in[1]));
    const PyValue p = TRY(require_whole_number("periods_per_year", in[2], whole(1), whole(most_periods_per_year)));
    const PyValue s = TRY(std_dev_of(R, 1));
    TRY(refuse_unless(TRY(0 < s), all_equal_message));
    const PyValue e = TRY(mean_of(R) - rf);
    const PyValue S = TRY(e / s);
    return outputs({{"sharpe", S}, {"annualized_sharpe", S * sqrt(p)}, {"mean_excess_return", e}, {"std_dev", s}});
}

// The downside deviation takes every observation: a return at or above the target adds a
// zero square, and the divisor is the number of all returns.
PyResult<PyValue> solve_sortino_ratio(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 2, real(1.0)));
    const PyValue T = TRY(decimal_rate("target", in[1]));
    const std::vector<PyValue>& returns = R.as_list().items;
    std::vector<double> squares;
    squares.reserve(returns.size());
    for (const PyValue& r : returns) {
        const PyValue shortfall = TRY(min_of(0.0, r - T));
        squares.push_back(TRY(qor::py::value_to_float(TRY(pow(shortfall, 2)))));
    }
    const PyValue DD = TRY(sqrt(qor::py::math_fsum(squares) / len(R)));
    TRY(refuse_unless(TRY(0 < DD), none_below_target_message));
    const PyValue sortino = TRY((mean_of(R) - T) / DD);
    return outputs({{"sortino", sortino}, {"downside_deviation", DD}, {"mean_return", mean_of(R)}});
}

PyResult<PyValue> solve_information_ratio(std::span<const PyValue> in) {
    const PairedReturns pair = TRY(require_paired_returns(in[0], in[1], "portfolio_returns", "benchmark_returns", 2));
    const std::vector<PyValue>& portfolio = pair.x.as_list().items;
    const std::vector<PyValue>& benchmark = pair.y.as_list().items;
    std::vector<PyValue> active;
    active.reserve(portfolio.size());
    for (std::size_t k = 0; k < portfolio.size(); ++k) active.push_back(TRY(portfolio[k] - benchmark[k]));
    const PyValue A = qor::py::make_list(std::move(active));
    const PyValue TE = TRY(std_dev_of(A, 1));
    TRY(refuse_unless(TRY(0 < TE), constant_active_message));
    const PyValue ratio = TRY(mean_of(A) / TE);
    return outputs({{"information_ratio", ratio}, {"tracking_error", TE}, {"mean_active_return", mean_of(A)}});
}

constexpr SolverInput sharpe_ratio_inputs[] = {required("returns"), optional("risk_free", 0.0),
                                               optional("periods_per_year", 1)};
constexpr SolverInput sortino_ratio_inputs[] = {required("returns"), optional("target", 0.0)};
constexpr SolverInput information_ratio_inputs[] = {required("portfolio_returns"), required("benchmark_returns")};

constexpr ProcedureRow rows[] = {
    {"information_ratio", information_ratio_inputs, solve_information_ratio},
    {"sharpe_ratio", sharpe_ratio_inputs, solve_sharpe_ratio},
    {"sortino_ratio", sortino_ratio_inputs, solve_sortino_ratio},
};

}  // namespace

std::span<const ProcedureRow> performance_ratio_rows() { return rows; }

}  // namespace valmora
