// How a series of returns moves with the market's returns in the same periods: the beta of
// the least-squares line with its intercept, correlation and R^2, and the Treynor ratio and
// Jensen's alpha of a portfolio. A series counts as constant when its computed sample
// variance is not above 0, with no tolerance.

#include <cmath>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/return_series.h"
#include "procedures/kernels/wide_double.h"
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

// Whether a mean the results take lost digits below the normal doubles that the scaled moments
// kept: a result of ordinary size (a huge beta times a tiny mean) still needs them.
bool means_lost_digits(const SecondMoments& m, const PyValue& mean_x, const PyValue& mean_y) {
    return m.scaled && (below_normal(mean_x) || below_normal(mean_y));
}

// Beta as the scaled ratio S_ma / S_mm and its power of two, never rounded among the subnormals.
WideDouble wide_beta(const SecondMoments& m, const PyValue& ratio) {
    return WideDouble::of(ratio.as_float(), m.y_shift - m.x_shift);
}

// alpha = mean_a - beta mean_m, from the means with their digits where the plain ones lost some.
PyResult<PyValue> alpha_of(const SecondMoments& m, const PyValue& ratio, const PyValue& mean_market,
                           const PyValue& mean_asset) {
    if (!means_lost_digits(m, mean_market, mean_asset)) return mean_asset - beta_of(m, ratio) * mean_market;
    return float_of(m.y_mean - wide_beta(m, ratio) * m.x_mean);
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
    const PyValue ratio = TRY(m.xy / m.xx);
    const PyValue beta = beta_of(m, ratio);
    if (!TRY(isfinite(beta))) return beyond_largest({"beta"});
    const PyValue alpha = TRY(alpha_of(m, ratio, mean_market, mean_asset));
    // Beyond the doubles only where beta times the mean market return is, the asset's mean
    // return being below 1.
    if (!TRY(isfinite(alpha))) return beyond_largest({"alpha"});
    const SecondMoments::Correlation c = TRY(m.correlation());
    const PyValue correlation = TRY(c.xy / sqrt(c.variances));
    // From the moments, not the correlation squared: the two can differ in the last bit.
    const PyValue r_squared = TRY((c.xy * c.xy) / c.variances);
    return outputs({{"beta", beta}, {"alpha", alpha}, {"correlation", correlation}, {"r_squared", r_squared}});
}

// Treynor = (mean_p - rf) / beta and Jensen's alpha = mean_p - (rf + beta (mean_m - rf)), from
// the means with their digits where the plain ones lost some.
struct PortfolioMeasures {
    PyValue treynor;
    PyValue jensen_alpha;
};
PyResult<PortfolioMeasures> portfolio_measures(const SecondMoments& m, const PyValue& ratio, const PyValue& mean_m,
                                               const PyValue& mean_p, const PyValue& rf) {
    if (!means_lost_digits(m, mean_m, mean_p)) {
        const PyValue beta = beta_of(m, ratio);
        return PortfolioMeasures{TRY((mean_p - rf) / beta), TRY(mean_p - (rf + beta * (mean_m - rf)))};
    }
    const WideDouble beta = wide_beta(m, ratio);
    const WideDouble rate = TRY(wide_of(rf));
    return PortfolioMeasures{float_of((m.y_mean - rate) / beta),
                             float_of(m.y_mean - (rate + beta * (m.x_mean - rate)))};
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
    const PyValue ratio = TRY(m.xy / m.xx);
    const PyValue beta = beta_of(m, ratio);
    if (!TRY(isfinite(beta))) return beyond_largest({"beta"});
    TRY(refuse_unless(TRY(1e-9 < abs(beta)), zero_beta_message));
    const PortfolioMeasures measures = TRY(portfolio_measures(m, ratio, mean_m, mean_p, rf));
    // Beyond the doubles only where beta is nearly so: the returns and the rate are below 1.
    if (!TRY(isfinite(measures.jensen_alpha))) return beyond_largest({"Jensen's alpha"});
    return outputs({{"beta", beta},
                    {"treynor", measures.treynor},
                    {"jensen_alpha", measures.jensen_alpha},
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
