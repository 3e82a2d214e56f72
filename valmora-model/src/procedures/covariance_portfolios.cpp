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

// The exactly rounded sum of a_i b_i over the pairs, in order.
PyResult<PyValue> sum_of_products(std::span<const double> a, std::span<const double> b) {
    std::vector<double> products;
    products.reserve(a.size());
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) products.push_back(TRY(counted(a[k] * b[k])));
    return qor::py::math_fsum(products);
}

// Each entry divided by the same total, in order.
PyResult<std::vector<double>> divided_by(std::span<const double> xs, double total) {
    std::vector<double> shares;
    shares.reserve(xs.size());
    for (const double x : xs) shares.push_back(TRY(float_steps::divide(x, total)));
    return shares;
}

PyResult<PyValue> solve_portfolio_return_risk(std::span<const PyValue> in) {
    const PyValue weights = TRY(floats_at_least("weights", in[0], 1));
    const PyValue mu = TRY(require_returns("expected_returns", in[1], 1, real(1.0)));
    const PyValue n = TRY(len(weights));
    TRY(refuse_unless(n == TRY(len(mu)), one_entry_per_asset_message));
    const SquareMatrix covariance = TRY(require_covariance_floats("covariance", in[2], n.as_int()));
    TRY(refuse_unless(TRY(abs(qor::py::math_fsum(weights) - 1) <= 1e-9), weights_sum_message));
    const std::vector<double> w = TRY(doubles_of(weights));
    const PyValue q = TRY(quadratic_form_floats(w, covariance));
    TRY(refuse_unless(TRY(-real(1e-15) <= q), negative_variance_message));
    // A rounding-sized negative variance is reported as none.
    const PyValue variance = TRY(max_of(q, 0.0));
    const PyValue expected_return = TRY(sum_of_products(w, TRY(doubles_of(mu))));
    return outputs({{"expected_return", expected_return}, {"variance", variance}, {"std_dev", sqrt(variance)}});
}

// w = S^-1 1 / (1' S^-1 1); the variance is reported as computed, only its root sees a floor.
PyResult<PyValue> solve_global_min_variance(std::span<const PyValue> in) {
    const SquareMatrix covariance = TRY(require_covariance_floats("covariance", in[0], std::nullopt));
    const std::optional<SquareMatrix> L = TRY(cholesky_lower(covariance));
    TRY(refuse_unless(L.has_value(), riskless_combination_message));
    const PyValue ones = TRY(qor::py::make_list({real(1.0)}) * whole(static_cast<std::int64_t>(covariance.size())));
    const std::vector<double> x = TRY(cholesky_solve_floats(*L, TRY(doubles_of(ones))));
    const std::vector<double> weights = TRY(divided_by(x, TRY(qor::py::math_fsum(x)).as_float()));
    const PyValue variance = TRY(quadratic_form_floats(weights, covariance));
    return outputs({{"weights", qor::py::make_float_list(weights)},
                    {"variance", variance},
                    {"std_dev", sqrt(max_of(variance, 0.0))}});
}

// w proportional to S^-1 (mu - rf), scaled to add up to 1; only a positive total weight is
// a long portfolio whose Sharpe ratio is the highest.
PyResult<PyValue> solve_tangency_portfolio(std::span<const PyValue> in) {
    const PyValue expected_returns = TRY(require_returns("expected_returns", in[0], 1, real(1.0)));
    const std::vector<double> mu = TRY(doubles_of(expected_returns));
    const SquareMatrix covariance =
        TRY(require_covariance_floats("covariance", in[1], static_cast<std::int64_t>(mu.size())));
    const PyValue rf = TRY(require_rate("risk_free", in[2], TRY(-real(1.0)), real(1.0)));
    const std::optional<SquareMatrix> L = TRY(cholesky_lower(covariance));
    TRY(refuse_unless(L.has_value(), not_positive_definite_message));
    std::vector<double> excess;
    excess.reserve(mu.size());
    for (const double m : mu) excess.push_back(TRY(counted(m - rf.as_float())));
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
    const PyValue std_dev = TRY(sqrt(max_of(quadratic_form_floats(weights, covariance), 0.0)));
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
