// How a series of returns moves with the market's returns in the same periods: the beta of
// the least-squares line with its intercept, correlation and R^2, and the Treynor ratio and
// Jensen's alpha of a portfolio. A series counts as constant when its computed sample
// variance is not above 0, with no tolerance.

#include <cmath>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/return_series.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view constant_market_message = "the market returns must not all be equal";
constexpr std::string_view constant_asset_message = "the asset returns must not all be equal";
constexpr std::string_view zero_beta_message = "beta is zero: the Treynor ratio is undefined";

// Series of the market model have at least three periods.
constexpr std::int64_t least_periods = 3;

// Beta as S_ma / S_mm from moments that may be scaled by powers of two (returns so small that
// their deviations square below the smallest double): infinite when beta itself is beyond the
// doubles.
PyValue beta_of(const SecondMoments& m, const PyValue& ratio) {
    if (!m.scaled) return ratio;
    return real(std::ldexp(ratio.as_float(), m.y_shift - m.x_shift));
}

PyResult<PyValue> solve_beta_regression(std::span<const PyValue> in) {
    const PairedReturns pair = TRY(require_paired_returns(in[0], in[1], "asset_returns", "market_returns", least_periods));
    const PyValue& A = pair.x;
    const PyValue& M = pair.y;
    // All three moments come before either test, the market's test first.
    const PyValue mean_asset = TRY(mean_of(A));
    const PyValue mean_market = TRY(mean_of(M));
    const SecondMoments m = TRY(second_moments(M, A, mean_market, mean_asset, 1));
    TRY(refuse_unless(TRY(0 < m.xx), constant_market_message));
    TRY(refuse_unless(TRY(0 < m.yy), constant_asset_message));
    const PyValue beta = beta_of(m, TRY(m.xy / m.xx));
    if (!TRY(isfinite(beta))) return beyond_largest({"beta"});
    const PyValue alpha = TRY(mean_asset - beta * mean_market);
    // Beyond the doubles only where beta times the mean market return is, the asset's mean
    // return being below 1.
    if (!TRY(isfinite(alpha))) return beyond_largest({"alpha"});
    const SecondMoments::Correlation c = TRY(m.correlation());
    const PyValue correlation = TRY(c.xy / sqrt(c.variances));
    // From the moments, not the correlation squared: the two can differ in the last bit.
    const PyValue r_squared = TRY((c.xy * c.xy) / c.variances);
    return outputs({{"beta", beta}, {"alpha", alpha}, {"correlation", correlation}, {"r_squared", r_squared}});
}

// The portfolio's own variance is never tested: a constant portfolio has beta 0 and is
// refused by the zero-beta test, whose threshold is absolute.
PyResult<PyValue> solve_treynor_jensen(std::span<const PyValue> in) {
    const PairedReturns pair =
        TRY(require_paired_returns(in[0], in[1], "portfolio_returns", "market_returns", least_periods));
    const PyValue& P = pair.x;
    const PyValue& M = pair.y;
    const PyValue rf = TRY(require_rate("risk_free", in[2], TRY(-real(1.0)), real(1.0)));
    const PyValue mean_p = TRY(mean_of(P));
    const PyValue mean_m = TRY(mean_of(M));
    const SecondMoments m = TRY(second_moments(M, P, mean_m, mean_p, 1));
    TRY(refuse_unless(TRY(0 < m.xx), constant_market_message));
    const PyValue beta = beta_of(m, TRY(m.xy / m.xx));
    if (!TRY(isfinite(beta))) return beyond_largest({"beta"});
    TRY(refuse_unless(TRY(1e-9 < abs(beta)), zero_beta_message));
    const PyValue jensen_alpha = TRY(mean_p - (rf + beta * (mean_m - rf)));
    // Beyond the doubles only where beta is nearly so: the returns and the rate are below 1.
    if (!TRY(isfinite(jensen_alpha))) return beyond_largest({"Jensen's alpha"});
    return outputs({{"beta", beta},
                    {"treynor", (mean_p - rf) / beta},
                    {"jensen_alpha", jensen_alpha},
                    {"mean_portfolio_return", mean_p},
                    {"mean_market_return", mean_m}});
}

constexpr SolverInput beta_regression_inputs[] = {required("asset_returns"), required("market_returns")};
constexpr SolverInput treynor_jensen_inputs[] = {required("portfolio_returns"), required("market_returns"),
                                                 optional("risk_free", 0.0)};

constexpr ProcedureRow rows[] = {
    {"beta_regression", beta_regression_inputs, solve_beta_regression},
    {"treynor_jensen", treynor_jensen_inputs, solve_treynor_jensen},
};

}  // namespace

std::span<const ProcedureRow> market_model_rows() { return rows; }

}  // namespace valmora
