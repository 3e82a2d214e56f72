// Portfolios of n assets over the covariance matrix of their returns: the expected return
// and risk of given weights, the global minimum-variance portfolio and the tangency
// portfolio, the risky mix with the highest Sharpe ratio.

#include <string_view>
#include <utility>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/covariance_matrix.h"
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

const std::vector<PyValue>& items_of(const PyValue& list) { return list.as_list().items; }

// The exactly rounded sum of a_i b_i over the pairs, in order.
PyResult<PyValue> sum_of_products(const PyValue& a, const PyValue& b) {
    const std::vector<PyValue>& xs = items_of(a);
    const std::vector<PyValue>& ys = items_of(b);
    std::vector<PyValue> products;
    products.reserve(xs.size());
    for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) products.push_back(TRY(xs[k] * ys[k]));
    return qor::py::math_fsum(qor::py::make_list(std::move(products)));
}

// Each entry divided by the same total, in order.
PyResult<PyValue> divided_by(const PyValue& list, const PyValue& total) {
    std::vector<PyValue> shares;
    shares.reserve(items_of(list).size());
    for (const PyValue& x : items_of(list)) shares.push_back(TRY(x / total));
    return qor::py::make_list(std::move(shares));
}

PyResult<PyValue> solve_portfolio_return_risk(std::span<const PyValue> in) {
    const PyValue weights = TRY(needs_at_least("weights", in[0], 1));
    const PyValue mu = TRY(require_returns("expected_returns", in[1], 1, real(1.0)));
    const PyValue n = TRY(len(weights));
    TRY(refuse_unless(n == TRY(len(mu)), one_entry_per_asset_message));
    const PyValue covariance = TRY(require_covariance_matrix("covariance", in[2], n.as_int()));
    TRY(refuse_unless(TRY(abs(qor::py::math_fsum(weights) - 1) <= 1e-9), weights_sum_message));
    const PyValue q = TRY(quadratic_form(weights, covariance));
    TRY(refuse_unless(TRY(-real(1e-15) <= q), negative_variance_message));
    // A rounding-sized negative variance is reported as none.
    const PyValue variance = TRY(max_of(q, 0.0));
    const PyValue expected_return = TRY(sum_of_products(weights, mu));
    return outputs({{"expected_return", expected_return}, {"variance", variance}, {"std_dev", sqrt(variance)}});
}

// w = S^-1 1 / (1' S^-1 1); the variance is reported as computed, only its root sees a floor.
PyResult<PyValue> solve_global_min_variance(std::span<const PyValue> in) {
    const PyValue covariance = TRY(require_covariance_matrix("covariance", in[0], std::nullopt));
    const PyValue L = TRY(cholesky_factor(covariance));
    TRY(refuse_unless(!L.is_none(), riskless_combination_message));
    const PyValue ones = TRY(qor::py::make_list({real(1.0)}) * len(covariance));
    const PyValue x = TRY(cholesky_solve(L, ones));
    const PyValue weights = TRY(divided_by(x, TRY(qor::py::math_fsum(x))));
    const PyValue variance = TRY(quadratic_form(weights, covariance));
    return outputs({{"weights", weights}, {"variance", variance}, {"std_dev", sqrt(max_of(variance, 0.0))}});
}

// w proportional to S^-1 (mu - rf), scaled to add up to 1; only a positive total weight is
// a long portfolio whose Sharpe ratio is the highest.
PyResult<PyValue> solve_tangency_portfolio(std::span<const PyValue> in) {
    const PyValue mu = TRY(require_returns("expected_returns", in[0], 1, real(1.0)));
    const PyValue covariance = TRY(require_covariance_matrix("covariance", in[1], TRY(len(mu)).as_int()));
    const PyValue rf = TRY(require_rate("risk_free", in[2], TRY(-real(1.0)), real(1.0)));
    const PyValue L = TRY(cholesky_factor(covariance));
    TRY(refuse_unless(!L.is_none(), not_positive_definite_message));
    std::vector<PyValue> excess;
    excess.reserve(items_of(mu).size());
    for (const PyValue& m : items_of(mu)) excess.push_back(TRY(m - rf));
    const PyValue z = TRY(cholesky_solve(L, qor::py::make_list(std::move(excess))));
    const PyValue s = TRY(qor::py::math_fsum(z));
    std::vector<PyValue> sizes;
    sizes.reserve(items_of(z).size());
    for (const PyValue& x : items_of(z)) sizes.push_back(TRY(abs(x)));
    const PyValue largest = TRY(qor::py::builtin_min_max(std::vector<PyValue>{qor::py::make_list(std::move(sizes))}, true));
    TRY(refuse_unless(TRY(1e-12 * largest < s), no_long_position_message));
    const PyValue weights = TRY(divided_by(z, s));
    const PyValue expected_return = TRY(sum_of_products(weights, mu));
    const PyValue std_dev = TRY(sqrt(max_of(quadratic_form(weights, covariance), 0.0)));
    return outputs({{"weights", weights},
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
    {"portfolio_return_risk", portfolio_return_risk_inputs, solve_portfolio_return_risk},
    {"tangency_portfolio", tangency_portfolio_inputs, solve_tangency_portfolio},
};

}  // namespace

std::span<const ProcedureRow> covariance_portfolio_rows() { return rows; }

}  // namespace valmora
