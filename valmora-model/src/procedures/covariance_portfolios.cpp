// Portfolios of n assets over the covariance matrix of their returns: the expected return
// and risk of given weights, the global minimum-variance portfolio and the tangency
// portfolio, the risky mix with the highest Sharpe ratio.

#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/covariance_matrix.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view one_entry_per_asset_message = "weights and expected_returns need one entry per asset";
constexpr std::string_view weights_sum_message = "the weights must add up to 1";
constexpr std::string_view negative_variance_message =
    "the covariance matrix is not positive semidefinite (negative portfolio variance)";
constexpr std::string_view riskless_combination_message =
    "the covariance matrix must be positive definite (no riskless combination of the assets)";
constexpr std::string_view not_positive_definite_message = "the covariance matrix must be positive definite";
constexpr std::string_view no_long_position_message =
    "no portfolio of positive total weight has the highest Sharpe ratio (the excess returns do not favour a long "
    "position)";

// The exactly rounded sum of numbers whose running sum may pass the largest double although
// the total does not (1.7e308, 1.7e308, -1.7e308, -1.7e308, 1): there the halves are summed,
// exactly as well, and the total doubled; a total itself past the largest double is infinite.
PyResult<double> total_in_range(std::span<const double> xs) {
    PyResult<PyValue> total = qor::py::math_fsum(xs);
    if (total) return total->as_float();
    if (!overflowed(total)) return std::unexpected(total.error());
    std::vector<double> halves;
    halves.reserve(xs.size());
    for (const double x : xs) halves.push_back(x / 2);
    return 2 * TRY(qor::py::math_fsum(halves)).as_float();
}

// The exactly rounded sum of a_i b_i over the pairs, in order; one past the largest double is
// the portfolio's expected return.
PyResult<PyValue> sum_of_products(std::span<const double> a, std::span<const double> b) {
    std::vector<double> products;
    products.reserve(a.size());
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) products.push_back(TRY(counted(a[k] * b[k])));
    const double total = TRY(total_in_range(products));
    if (std::isinf(total)) return beyond_largest({"the portfolio's expected return"});
    return real(total);
}

// Each entry divided by the same total, in order.
PyResult<std::vector<double>> divided_by(std::span<const double> xs, double total) {
    std::vector<double> shares;
    shares.reserve(xs.size());
    for (const double x : xs) shares.push_back(TRY(float_steps::divide(x, total)));
    return shares;
}

// The variance w' S w with its root, for the quadratic forms whose plain sum left the doubles:
// the root is taken before the variance is brought back to a double, so that it keeps its
// digits where the variance lies below the doubles. A rounding-sized negative variance has no
// root but 0.
struct WideRisk {
    double variance;
    double std_dev;
};

WideRisk wide_risk(const WideDouble& q) {
    return WideRisk{q.to_double(), q.positive() ? wide_sqrt(q).to_double() : 0.0};
}

// The power of two, even, by which the covariance matrix is multiplied before it is factored,
// so that its largest entry lies near 1; 0 where that entry already lies well inside the
// doubles. The factor's squares and the solve's quotients then stay inside them too. Scaling
// by a power of four is exact: the factor scales by its root, a solution by its inverse and
// the pivot tolerance with the matrix, so that the weights, a ratio, come out as from the
// matrix itself.
int factoring_shift(const SquareMatrix& S) {
    double largest = 0.0;
    for (std::size_t i = 0; i < S.size(); ++i) {
        for (std::size_t j = 0; j < S.size(); ++j) largest = std::max(largest, std::fabs(S.at(i, j)));
    }
    if (largest == 0.0 || (0x1p-300 <= largest && largest <= 0x1p300)) return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return -2 * (exponent / 2);
}

SquareMatrix scaled_matrix(const SquareMatrix& S, int shift) {
    SquareMatrix scaled(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        for (std::size_t j = 0; j < S.size(); ++j) scaled.at(i, j) = std::ldexp(S.at(i, j), shift);
    }
    return scaled;
}

// The Cholesky factor of the covariance matrix, scaled first where its entries lie far from 1.
PyResult<std::optional<SquareMatrix>> factor_in_range(const SquareMatrix& covariance) {
    const int shift = factoring_shift(covariance);
    if (shift == 0) return cholesky_lower(covariance);
    return cholesky_lower(scaled_matrix(covariance, shift));
}

PyResult<PyValue> solve_portfolio_return_risk(std::span<const PyValue> in) {
    const PyValue weights = TRY(floats_at_least("weights", in[0], 1));
    const PyValue mu = TRY(require_returns("expected_returns", in[1], 1, real(1.0)));
    const PyValue n = TRY(len(weights));
    TRY(refuse_unless(n == TRY(len(mu)), one_entry_per_asset_message));
    const SquareMatrix covariance = TRY(require_covariance_floats("covariance", in[2], n.as_int()));
    const std::vector<double> w = TRY(doubles_of(weights));
    const PyValue total_weight = real(TRY(total_in_range(w)));
    TRY(refuse_unless(TRY(abs(total_weight - 1) <= 1e-9), weights_sum_message));
    const QuadraticForm form = TRY(quadratic_form_in_range(w, covariance));
    const PyValue q = real(form.value.to_double());
    TRY(refuse_unless(TRY(-real(1e-15) <= q), negative_variance_message));
    // A rounding-sized negative variance is reported as none.
    const PyValue variance = TRY(max_of(q, 0.0));
    const PyValue expected_return = TRY(sum_of_products(w, TRY(doubles_of(mu))));
    if (form.plain) {
        return outputs({{"expected_return", expected_return}, {"variance", variance}, {"std_dev", sqrt(variance)}});
    }
    const WideRisk risk = wide_risk(form.value);
    if (std::isinf(risk.variance)) return qor::py::overflow_error();  // the row names the variance
    return outputs({{"expected_return", expected_return}, {"variance", variance}, {"std_dev", real(risk.std_dev)}});
}

// w = S^-1 1 / (1' S^-1 1); the variance is reported as computed, only its root sees a floor.
PyResult<PyValue> solve_global_min_variance(std::span<const PyValue> in) {
    const SquareMatrix covariance = TRY(require_covariance_floats("covariance", in[0], std::nullopt));
    const std::optional<SquareMatrix> L = TRY(factor_in_range(covariance));
    TRY(refuse_unless(L.has_value(), riskless_combination_message));
    const PyValue ones = TRY(qor::py::make_list({real(1.0)}) * whole(static_cast<std::int64_t>(covariance.size())));
    const std::vector<double> x = TRY(cholesky_solve_floats(*L, TRY(doubles_of(ones))));
    const std::vector<double> weights = TRY(divided_by(x, TRY(qor::py::math_fsum(x)).as_float()));
    const QuadraticForm form = TRY(quadratic_form_in_range(weights, covariance));
    if (form.plain) {
        const PyValue variance = real(form.value.to_double());
        return outputs({{"weights", qor::py::make_float_list(weights)},
                        {"variance", variance},
                        {"std_dev", sqrt(max_of(variance, 0.0))}});
    }
    const WideRisk risk = wide_risk(form.value);
    return outputs({{"weights", qor::py::make_float_list(weights)},
                    {"variance", real(risk.variance)},
                    {"std_dev", real(risk.std_dev)}});
}

// w proportional to S^-1 (mu - rf), scaled to add up to 1; only a positive total weight is
// a long portfolio whose Sharpe ratio is the highest.
PyResult<PyValue> solve_tangency_portfolio(std::span<const PyValue> in) {
    const PyValue expected_returns = TRY(require_returns("expected_returns", in[0], 1, real(1.0)));
    const std::vector<double> mu = TRY(doubles_of(expected_returns));
    const SquareMatrix covariance =
        TRY(require_covariance_floats("covariance", in[1], static_cast<std::int64_t>(mu.size())));
    const PyValue rf = TRY(require_rate("risk_free", in[2], TRY(-real(1.0)), real(1.0)));
    const std::optional<SquareMatrix> L = TRY(factor_in_range(covariance));
    TRY(refuse_unless(L.has_value(), not_positive_definite_message));
    std::vector<double> excess;
    excess.reserve(mu.size());
    for (const double m : mu) excess.push_back(TRY(counted(m - rf.as_float())));
    // Excess returns all far below 1 are scaled up by a power of two, which the solution
    // follows and the weights do not, so that the solution stays inside the doubles.
    if (const int exponent = exponent_of_largest(excess); exponent <= -300) scale_down(excess, exponent);
    const std::vector<double> z = TRY(cholesky_solve_floats(*L, excess));
    const double s = TRY(qor::py::math_fsum(z)).as_float();
    // The largest |z_i| by the runtime's max, the first of equals kept.
    double largest = std::fabs(z.front());
    for (std::size_t k = 1; k < z.size(); ++k) {
        if (TRY(counted(largest < std::fabs(z[k])))) largest = std::fabs(z[k]);
    }
    TRY(refuse_unless(TRY(counted(TRY(counted(1e-12 * largest)) < s)), no_long_position_message));
    const std::vector<double> weights = TRY(divided_by(z, s));
    const PyValue expected_return = TRY(sum_of_products(weights, mu));
    const QuadraticForm form = TRY(quadratic_form_in_range(weights, covariance));
    const PyValue std_dev = form.plain ? TRY(sqrt(max_of(real(form.value.to_double()), 0.0)))
                                       : real(wide_risk(form.value).std_dev);
    return outputs({{"weights", qor::py::make_float_list(weights)},
                    {"expected_return", expected_return},
                    {"std_dev", std_dev},
                    {"sharpe", (expected_return - rf) / std_dev}});
}

constexpr SolverInput portfolio_return_risk_inputs[] = {required("weights"), required("expected_returns"),
                                                        required("covariance")};
constexpr SolverInput global_min_variance_inputs[] = {required("covariance")};
constexpr SolverInput tangency_portfolio_inputs[] = {required("expected_returns"), required("covariance"),
                                                     required("risk_free")};

constexpr ProcedureRow rows[] = {
    {"global_min_variance", global_min_variance_inputs, solve_global_min_variance},
    {"portfolio_return_risk", portfolio_return_risk_inputs, solve_portfolio_return_risk, nullptr,
     {"the portfolio's variance"}},
    {"tangency_portfolio", tangency_portfolio_inputs, solve_tangency_portfolio},
};

}  // namespace

std::span<const ProcedureRow> covariance_portfolio_rows() { return rows; }

}  // namespace valmora
