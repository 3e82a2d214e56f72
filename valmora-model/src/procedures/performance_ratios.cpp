// Return per unit of risk of a series of periodic returns: the Sharpe ratio over total risk,
// the Sortino ratio over the downside deviation and the information ratio over the tracking
// error against a benchmark. The tests of a zero risk have no tolerance: a risk of 1e-18
// that rounding leaves is a risk, and its huge ratio an answer.

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/wide_double.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/return_series.h"
#include "py/convert.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view all_equal_message = "the returns must not all be equal (zero standard deviation)";
constexpr std::string_view none_below_target_message = "no return is below the target: the downside deviation is zero";
constexpr std::string_view constant_active_message = "the active returns are constant: the tracking error is zero";

constexpr std::int64_t most_periods_per_year = 100000;

// Below this standard deviation a squared deviation may have rounded into the subnormal
// doubles, losing digits, or to zero: 2^-480 squared is 2^-960, and above it every square
// that falls under the smallest normal double is less than 2^-62 of the sum of squares.
constexpr double smallest_plain_root = 0x1p-480;

// A risk (a standard or downside deviation) as its double and, where it was taken from scaled
// deviations, as the factors significand * 2^exponent it was made of: below the normal
// doubles the double alone has lost digits that a ratio over it still needs. The significand
// is the root of the scaled squares as it comes, not brought into [0.5, 1) as a wide double's
// mantissa is: a ratio divides by it before the power of two is put back, and where that
// quotient lies among the subnormals it rounds at this scale.
struct Risk {
    PyValue value;
    bool scaled = false;
    double significand = 0.0;
    int exponent = 0;
};

// sqrt(fsum(d_k^2) / divisor) for deviations so small that their plain squares leave the
// normal doubles. Each deviation is scaled by the power of two that brings the largest just
// below 1, which is exact, squared by `square` (the step the plain form takes) and the root
// scaled back. Where no step of the plain form left the normal range this gives its bits.
template <class Square>
PyResult<Risk> scaled_root_mean_square(std::span<double> deviations, double divisor, Square square) {
    if (std::ranges::all_of(deviations, [](double d) { return d == 0.0; })) return Risk{real(0.0)};
    const int exponent = exponent_of_largest(deviations);
    for (double& d : deviations) d = TRY(square(std::ldexp(d, -exponent)));
    const double root = std::sqrt(TRY(qor::py::math_fsum(deviations)).as_float() / divisor);
    return Risk{real(std::ldexp(root, exponent)), true, root, exponent};
}

// Whether a risk is above zero. One taken from scaled deviations is: some deviation was not 0,
// even where the risk itself rounds to 0 below the normal doubles, and the ratio over it is
// still an answer.
PyResult<bool> positive(const Risk& risk) {
    if (risk.scaled) return risk.significand > 0.0;
    return 0 < risk.value;
}

PyResult<double> product_square(double d) { return counted(d * d); }

// The sample standard deviation of the returns as the return kernel takes it. Returns so
// close together that the squares of their deviations fall below the smallest normal double
// take it from the scaled deviations instead, so that returns that differ by 1e-300 have a
// standard deviation of that order rather than 0. Returns that are all that small are first
// brought near 1 by a power of two, so that their mean keeps every digit.
PyResult<Risk> sample_std_dev(const PyValue& returns) {
    const PyValue plain = TRY(std_dev_of(returns, 1));
    if (!(plain.as_float() < smallest_plain_root)) return Risk{plain};
    std::vector<double> deviations = TRY(doubles_of(returns));
    const int largest_exponent = exponent_of_largest(deviations);
    const int shift = largest_exponent <= -900 ? largest_exponent : 0;
    scale_down(deviations, shift);
    const double count = static_cast<double>(deviations.size());
    const double mean = TRY(qor::py::math_fsum(deviations)).as_float() / count;
    for (double& d : deviations) d = TRY(counted(d - mean));
    Risk risk = TRY(scaled_root_mean_square(deviations, count - 1, product_square));
    if (risk.scaled) {
        risk.exponent += shift;
        risk.value = real(std::ldexp(risk.significand, risk.exponent));
    }
    return risk;
}

// (mean - c) / risk, the mean being that of the returns. A risk taken scaled divides in its
// scale, and the quotient is scaled back. A mean among the subnormal doubles, or rounded to
// zero from a sum that is not, has lost digits that the ratio, which can be of ordinary size,
// still needs: the sum is then divided in the scale where it is near 1. A c that is not
// itself that small outweighs those digits. A ratio past the largest double comes out
// infinite.
PyResult<PyValue> excess_over_risk(const PyValue& returns, const PyValue& mean, const PyValue& c, const Risk& risk) {
    const double excess = c.as_float();
    double sum = 0.0;
    if (below_normal(mean.as_float()) && std::fabs(excess) < 0x1p-900)
        sum = TRY(qor::py::math_fsum(returns)).as_float();
    if (sum == 0.0) {
        if (!risk.scaled) return (mean - c) / risk.value;
        return real(std::ldexp(TRY(mean - c).as_float() / risk.significand, -risk.exponent));
    }
    int risk_exponent = 0;
    const double risk_significand = risk.scaled ? risk.significand : std::frexp(risk.value.as_float(), &risk_exponent);
    if (risk.scaled) risk_exponent = risk.exponent;
    int sum_exponent = 0;
    std::frexp(sum, &sum_exponent);
    const double count = static_cast<double>(returns.as_list().items.size());
    const double scaled_excess = std::ldexp(sum, -sum_exponent) / count - std::ldexp(excess, -sum_exponent);
    return real(std::ldexp(scaled_excess / risk_significand, sum_exponent - risk_exponent));
}

// A decimal rate per period strictly between -1.0 and 1.0, as a float.
PyResult<PyValue> decimal_rate(std::string_view name, const PyValue& x) {
    return require_rate(name, x, TRY(-real(1.0)), real(1.0));
}

PyResult<PyValue> solve_sharpe_ratio(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 2, real(1.0)));
    const PyValue rf = TRY(decimal_rate("risk_free", in[1]));
    const PyValue p = TRY(require_whole_number("periods_per_year", in[2], whole(1), whole(most_periods_per_year)));
    const Risk risk = TRY(sample_std_dev(R));
    const PyValue s = risk.value;
    TRY(refuse_unless(TRY(positive(risk)), all_equal_message));
    const PyValue mean = TRY(mean_of(R));
    const PyValue e = TRY(mean - rf);
    // Returns that differ by less than 1e-300 have a standard deviation so small that the
    // ratios can pass the largest double.
    const PyValue S = TRY(excess_over_risk(R, mean, rf, risk));
    if (!TRY(isfinite(S))) return beyond_largest({"the Sharpe ratio"});
    const PyValue annualized = TRY(S * sqrt(p));
    if (!TRY(isfinite(annualized)))
        return beyond_largest({"the annualized Sharpe ratio"});
    return outputs({{"sharpe", S}, {"annualized_sharpe", annualized}, {"mean_excess_return", e}, {"std_dev", s}});
}

// The Sortino ratio (mean - T) / DD once the downside deviation DD is known.
PyResult<PyValue> sortino_outputs(const PyValue& R, const PyValue& T, const Risk& risk) {
    const PyValue DD = risk.value;
    TRY(refuse_unless(TRY(positive(risk)), none_below_target_message));
    const PyValue mean = TRY(mean_of(R));
    const PyValue sortino = TRY(excess_over_risk(R, mean, T, risk));
    if (!TRY(isfinite(sortino))) return beyond_largest({"the Sortino ratio"});
    return outputs({{"sortino", sortino}, {"downside_deviation", DD}, {"mean_return", mean}});
}

PyResult<double> power_square(double d) { return qor::py::value_to_float(TRY(pow(real(d), 2))); }

// The downside deviation takes every observation: a return at or above the target adds a
// zero square, and the divisor is the number of all returns. A shortfall whose square falls
// below the smallest normal double has lost digits or vanished; the shortfalls are then
// squared scaled, so that returns 1e-300 below the target are a downside deviation of that
// order, not none.
PyResult<PyValue> solve_sortino_ratio(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 2, real(1.0)));
    const PyValue T = TRY(decimal_rate("target", in[1]));
    const std::vector<PyValue>& returns = R.as_list().items;
    std::vector<double> squares;
    squares.reserve(returns.size());
    bool square_below_normal = false;
    for (const PyValue& r : returns) {
        const PyValue shortfall = TRY(min_of(0.0, r - T));
        const double square = TRY(qor::py::value_to_float(TRY(pow(shortfall, 2))));
        square_below_normal = square_below_normal || (below_normal(square) && shortfall.as_float() != 0.0);
        squares.push_back(square);
    }
    if (square_below_normal) {
        // The squares give way to the shortfalls themselves.
        for (std::size_t k = 0; k < returns.size(); ++k)
            squares[k] = TRY(qor::py::value_to_float(TRY(min_of(0.0, returns[k] - T))));
        const double count = static_cast<double>(returns.size());
        return sortino_outputs(R, T, TRY(scaled_root_mean_square(squares, count, power_square)));
    }
    return sortino_outputs(R, T, Risk{TRY(sqrt(qor::py::math_fsum(squares) / len(R)))});
}

PyResult<PyValue> solve_information_ratio(std::span<const PyValue> in) {
    const PairedReturns pair = TRY(require_paired_returns(in[0], in[1], "portfolio_returns", "benchmark_returns", 2));
    const std::vector<PyValue>& portfolio = pair.x.as_list().items;
    const std::vector<PyValue>& benchmark = pair.y.as_list().items;
    std::vector<PyValue> active;
    active.reserve(portfolio.size());
    for (std::size_t k = 0; k < portfolio.size(); ++k) active.push_back(TRY(portfolio[k] - benchmark[k]));
    const PyValue A = qor::py::make_list(std::move(active));
    const Risk risk = TRY(sample_std_dev(A));
    const PyValue TE = risk.value;
    TRY(refuse_unless(TRY(positive(risk)), constant_active_message));
    const PyValue mean = TRY(mean_of(A));
    const PyValue ratio = TRY(excess_over_risk(A, mean, real(0.0), risk));
    return outputs({{"information_ratio", ratio}, {"tracking_error", TE}, {"mean_active_return", mean}});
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
