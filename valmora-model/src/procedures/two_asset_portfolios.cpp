// Portfolios of two assets described by their standard deviations and the correlation
// between them: the return and risk of a given mix, and the mix of least variance (short
// sales allowed). Both take the variance by the same steps.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/covariance_matrix.h"
#include "procedures/kernels/return_series.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view equal_risk_message =
    "the two assets are perfectly correlated with equal risk: every mix has the same variance";

// w^2 s1^2 + (1 - w)^2 s2^2 + 2 w (1 - w) rho s1 s2, the square terms added first. Two assets
// that hedge each other almost perfectly can leave a rounding-sized negative sum: it is 0.
PyResult<PyValue> two_asset_variance(const PyValue& w, const PyValue& s1, const PyValue& s2, const PyValue& rho) {
    const PyValue a = TRY(((w * w) * s1) * s1);
    const PyValue b = TRY((pow(1 - w, 2) * s2) * s2);
    const PyValue c = TRY(((((2 * w) * (1 - w)) * rho) * s1) * s2);
    return max_of((a + b) + c, 0.0);
}

// Whether every partial product of the variance's three terms, and their sum, stays inside the
// doubles, so that the plain steps above give the variance.
bool variance_steps_fit(double w, double s1, double s2, double rho) {
    const double u = 1 - w;
    const PlainProduct a = PlainProduct(w).times(w).times(s1).times(s1);
    const PlainProduct b = PlainProduct(u).times(u).times(s2).times(s2);
    const PlainProduct c = PlainProduct(2.0).times(w).times(u).times(rho).times(s1).times(s2);
    return !(a.left() || b.left() || c.left()) && std::isfinite((a.value() + b.value()) + c.value());
}

// The same variance with each factor's power of two kept apart, for a weight far from 1 or a
// standard deviation near either end of the doubles, where a term or a partial product passes
// beyond them although the variance, or its root, does not.
WideDouble two_asset_variance_wide(double w, double s1, double s2, double rho) {
    const WideDouble W = WideDouble::of(w);
    const WideDouble U = WideDouble::of(1 - w);
    const WideDouble S1 = WideDouble::of(s1);
    const WideDouble S2 = WideDouble::of(s2);
    const WideDouble a = ((W * W) * S1) * S1;
    const WideDouble b = ((U * U) * S2) * S2;
    const WideDouble c = ((((WideDouble::of(2.0) * W) * U) * WideDouble::of(rho)) * S1) * S2;
    const WideDouble v = (a + b) + c;
    return v.negative() ? WideDouble{} : v;
}

struct PortfolioRisk {
    PyValue variance;
    PyValue std_dev;
};

// The variance and its root, by the plain steps where they stay inside the doubles. Elsewhere
// the root is taken before the variance is brought back to a double, so that it keeps its
// digits when the variance itself lies below the doubles; a variance past the largest double
// is the row's limit.
PyResult<PortfolioRisk> portfolio_risk(const PyValue& w, const PyValue& s1, const PyValue& s2, const PyValue& rho) {
    if (variance_steps_fit(w.as_float(), s1.as_float(), s2.as_float(), rho.as_float())) {
        const PyValue variance = TRY(two_asset_variance(w, s1, s2, rho));
        return PortfolioRisk{variance, TRY(sqrt(variance))};
    }
    const WideDouble v = two_asset_variance_wide(w.as_float(), s1.as_float(), s2.as_float(), rho.as_float());
    const double variance = v.to_double();
    if (std::isinf(variance)) return qor::py::overflow_error();
    return PortfolioRisk{real(variance), real(wide_sqrt(v).to_double())};
}

// Whether the plain steps of the least-variance mix stay inside the doubles: the squares, the
// cross term and their sum, and the variance at the weight found. Equal risks perfectly
// correlated are refused by the plain steps themselves.
bool min_variance_steps_fit(double s1, double s2, double rho) {
    const PlainProduct s1_squared = PlainProduct(s1).times(s1);
    const PlainProduct s2_squared = PlainProduct(s2).times(s2);
    const PlainProduct twice_cross = PlainProduct(2.0).times(rho).times(s1).times(s2);
    const PlainProduct cross = PlainProduct(rho).times(s1).times(s2);
    const double S = s1_squared.value() + s2_squared.value();
    const double D = S - twice_cross.value();
    if (s1_squared.left() || s2_squared.left() || twice_cross.left() || cross.left() || !std::isfinite(S)) return false;
    if (!(1e-12 * S < D)) return true;
    return variance_steps_fit((s2_squared.value() - cross.value()) / D, s1, s2, rho);
}

// The mix of least variance where its plain steps leave the doubles. Both risks are scaled by
// one power of two, which leaves the weights as they are, so that the larger lies near 1. Each
// weight is taken on its own, w1 = s2 (s2 - rho s1) / D and w2 = s1 (s1 - rho s2) / D, divided
// before it is multiplied: the square of the smaller risk may lie below the doubles, and a
// weight far below 1 keeps its digits that 1 - w1 would lose. The risk of the mix is
// s1 s2 sqrt((1 - rho^2) / D), with D written as (s1 - s2)^2 + 2 (1 - rho) s1 s2, where
// nothing cancels, and the smaller risk multiplied last, so that only a risk that lies beyond
// the doubles itself leaves them.
PyResult<PyValue> min_variance_in_range(double s1, double s2, double rho) {
    int top = 0;
    std::frexp(std::max(s1, s2), &top);
    const double a = std::ldexp(s1, -top);
    const double b = std::ldexp(s2, -top);
    const double S = (a * a) + (b * b);
    const double D = S - (((2 * rho) * a) * b);
    TRY(refuse_unless(1e-12 * S < D, equal_risk_message));
    const double w1 = ((b - (rho * a)) / D) * b;
    const double w2 = ((a - (rho * b)) / D) * a;
    const double spread = ((a - b) * (a - b)) + (((2 * (1 - rho)) * a) * b);
    const double unhedged = std::sqrt((1 - rho) * (1 + rho));
    const double std_dev = std::min(s1, s2) * ((std::max(a, b) / std::sqrt(spread)) * unhedged);
    return outputs({{"weight_1", real(w1)}, {"weight_2", real(w2)}, {"std_dev", real(std_dev)}});
}

// A correlation from -1 to 1, both included.
PyResult<PyValue> require_correlation(const PyValue& x) {
    return require_between("correlation", x, TRY(-real(1.0)), real(1.0));
}

// One expected return, validated as a one-entry list of returns.
PyResult<PyValue> require_return(std::string_view name, const PyValue& x) {
    return qor::py::get_item(TRY(require_returns(name, qor::py::make_list({x}), 1, real(1.0))), whole(0));
}

PyResult<PyValue> solve_two_asset_portfolio(std::span<const PyValue> in) {
    const PyValue w = TRY(require_finite("weight_1", in[0]));
    const PyValue r1 = TRY(require_return("return_1", in[1]));
    const PyValue r2 = TRY(require_return("return_2", in[2]));
    const PyValue s1 = TRY(require_non_negative("sd_1", in[3]));
    const PyValue s2 = TRY(require_non_negative("sd_2", in[4]));
    const PyValue rho = TRY(require_correlation(in[5]));
    const PortfolioRisk risk = TRY(portfolio_risk(w, s1, s2, rho));
    const PyValue expected_return = TRY((w * r1) + ((1 - w) * r2));
    return outputs({{"expected_return", expected_return},
                    {"std_dev", risk.std_dev},
                    {"variance", risk.variance},
                    {"weight_2", 1 - w}});
}

// w1 = (s2^2 - rho s1 s2) / (s1^2 + s2^2 - 2 rho s1 s2). The denominator vanishes only for
// equal risks perfectly correlated; it must stand clear of rounding relative to s1^2 + s2^2.
PyResult<PyValue> solve_min_variance_two_asset(std::span<const PyValue> in) {
    const PyValue s1 = TRY(require_positive("sd_1", in[0]));
    const PyValue s2 = TRY(require_positive("sd_2", in[1]));
    const PyValue rho = TRY(require_correlation(in[2]));
    if (!min_variance_steps_fit(s1.as_float(), s2.as_float(), rho.as_float())) {
        return min_variance_in_range(s1.as_float(), s2.as_float(), rho.as_float());
    }
    const PyValue D = TRY(((s1 * s1) + (s2 * s2)) - (((2 * rho) * s1) * s2));
    const PyValue S = TRY((s1 * s1) + (s2 * s2));
    TRY(refuse_unless(TRY(1e-12 * S < D), equal_risk_message));
    const PyValue w1 = TRY(((s2 * s2) - ((rho * s1) * s2)) / D);
    const PyValue variance = TRY(two_asset_variance(w1, s1, s2, rho));
    return outputs({{"weight_1", w1}, {"weight_2", 1 - w1}, {"std_dev", sqrt(variance)}});
}

constexpr SolverInput two_asset_portfolio_inputs[] = {required("weight_1"), required("return_1"), required("return_2"),
                                                      required("sd_1"),     required("sd_2"),     required("correlation")};
constexpr SolverInput min_variance_two_asset_inputs[] = {required("sd_1"), required("sd_2"), required("correlation")};

constexpr ProcedureRow rows[] = {
    {"min_variance_two_asset", min_variance_two_asset_inputs, solve_min_variance_two_asset},
    {"two_asset_portfolio", two_asset_portfolio_inputs, solve_two_asset_portfolio, nullptr,
     {"the portfolio's variance"}},
};

}  // namespace

std::span<const ProcedureRow> two_asset_portfolio_rows() { return rows; }

}  // namespace valmora
