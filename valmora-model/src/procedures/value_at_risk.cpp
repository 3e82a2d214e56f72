// Value at risk and expected shortfall, positive for a loss and never floored at 0: of normal
// returns with a mean and a standard deviation per period, by historical simulation over a
// list of returns, and of a portfolio from its weights and the covariance of its assets.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/covariance_matrix.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "py/builtins.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "py/work_limit.h"
#include "pyfrac/fraction.h"
#include "pymath/math_module.h"
#include "pymath/normal_distribution.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view confidence_message = "confidence is a decimal between 0.5 and 1 (95% = 0.95)";
constexpr std::string_view std_dev_percent_message = "std_dev is a decimal (20% = 0.2)";
constexpr std::string_view negative_variance_message = "the covariance matrix is not positive semidefinite";

constexpr double pi = 3.141592653589793;

// A confidence level strictly between 0.5 and 1, as a float: 95 for 95% is refused.
PyResult<PyValue> require_confidence(const PyValue& value) {
    const PyValue c = TRY(require_finite("confidence", value));
    const bool inside = TRY(0.5 < c) && TRY(c < 1);
    TRY(refuse_unless(inside, confidence_message));
    return c;
}

// A loss measure past the largest double is itself the answer's limit. One below minus the
// largest double is a gain, the value times the mean return over the horizon outweighing the
// risk: the measure's size is what passes the doubles.
PyResult<PyValue> within_the_doubles(std::string_view quantity, PyResult<PyValue> value) {
    if (value && past_largest(*value)) {
        if (value->as_float() < 0) return beyond_largest({"the size of " + std::string(quantity)});
        return beyond_largest({quantity});
    }
    return value;
}

// The normal value at risk and expected shortfall where the risk or the drift over the
// horizon lies below the doubles although the amounts at stake do not (a tiny horizon, a
// large portfolio): every factor keeps its power of two apart until each amount is complete.
PyResult<PyValue> parametric_var_in_range(double mean, double sd, double c, double h, double V, const PyValue& z,
                                          double phi) {
    const WideDouble value = WideDouble::of(V);
    const WideDouble risk = WideDouble::of(sd) * WideDouble::of(std::sqrt(h));
    const WideDouble drift = WideDouble::of(mean) * WideDouble::of(h);
    const WideDouble var = value * ((WideDouble::of(z.as_float()) * risk) + (-drift));
    const WideDouble cvar = value * (((risk * WideDouble::of(phi)) / WideDouble::of(1 - c)) + (-drift));
    return outputs({{"var", within_the_doubles("the value at risk", real(var.to_double()))},
                    {"cvar", within_the_doubles("the expected shortfall", real(cvar.to_double()))},
                    {"z", z}});
}

PyResult<PyValue> solve_parametric_var(std::span<const PyValue> in) {
    const PyValue mean = TRY(require_rate("mean", in[0], TRY(-real(1.0)), real(1.0)));
    const PyValue sd = TRY(require_positive("std_dev", in[1]));
    TRY(refuse_unless(TRY(sd < 5), std_dev_percent_message));
    const PyValue c = TRY(require_confidence(in[2]));
    const PyValue h = TRY(require_positive("horizon", in[3]));
    const PyValue V = TRY(require_positive("portfolio_value", in[4]));
    const PyValue z = TRY(qor::py::normal_inverse_cdf(c));
    const PyValue sd_h = TRY(sd * sqrt(h));
    const PyValue mu_h = TRY(mean * h);
    // The standard normal density at z.
    const PyValue phi = TRY(exp(((-z) * z) / 2) / sqrt(2 * real(pi)));
    const bool left = PlainProduct(sd.as_float()).times(std::sqrt(h.as_float())).left() ||
                      PlainProduct(mean.as_float()).times(h.as_float()).left() ||
                      PlainProduct(z.as_float()).times(sd_h.as_float()).left() ||
                      PlainProduct(sd_h.as_float()).times(phi.as_float()).left();
    if (left) {
        return parametric_var_in_range(mean.as_float(), sd.as_float(), c.as_float(), h.as_float(), V.as_float(), z,
                                       phi.as_float());
    }
    return outputs({{"var", within_the_doubles("the value at risk", V * ((z * sd_h) - mu_h))},
                    {"cvar", within_the_doubles("the expected shortfall", V * (((sd_h * phi) / (1 - c)) - mu_h))},
                    {"z", z}});
}

// The number of tail observations k = ceil(n (1 - c)) in exact arithmetic on the decimal the
// level is written as: 20 returns at 0.95 have k = 1, where the float product 20 (1 - 0.95)
// is just above 1 and would make it 2.
PyResult<PyValue> tail_size(const PyValue& n, const PyValue& c) {
    const PyValue level = TRY(qor::py::make_fraction(qor::py::make_str(qor::py::value_repr(c))));
    return ceil(n * (1 - level));
}

// The k smallest of the returns as sorted(returns)[:k] holds them, in no particular order, and
// sorted(returns)[k - 1]. Only the tail is put in place, not the whole list: its exactly
// rounded sum does not depend on its order. The one thing order decides is which zeros the
// tail holds, since -0.0 and 0.0 sort as equals in the order they came: the tail's zeros are
// the first ones given.
struct SmallestReturns {
    std::vector<double> tail;
    double kth_smallest;
};

SmallestReturns smallest_returns(std::span<const PyValue> returns, std::size_t k) {
    std::vector<double> tail(returns.size());
    std::ranges::transform(returns, tail.begin(), [](const PyValue& r) { return r.as_float(); });
    std::ranges::nth_element(tail, tail.begin() + static_cast<std::ptrdiff_t>(k - 1));
    tail.resize(k);
    double kth_smallest = tail.back();
    auto given = returns.begin();
    for (double& x : tail) {
        if (x != 0.0) continue;
        while (given->as_float() != 0.0) ++given;
        x = (given++)->as_float();
        if (kth_smallest == 0.0) kth_smallest = x;  // the last zero of the tail is the k-th
    }
    return {std::move(tail), kth_smallest};
}

PyResult<PyValue> solve_historical_var(std::span<const PyValue> in) {
    const PyValue R = TRY(require_returns("returns", in[0], 2, real(1.0)));
    const PyValue c = TRY(require_confidence(in[1]));
    const PyValue V = TRY(require_positive("portfolio_value", in[2]));
    const PyValue k = TRY(tail_size(TRY(len(R)), c));
    const SmallestReturns S = smallest_returns(R.as_list().items, static_cast<std::size_t>(TRY(qor::py::to_machine_int(k))));
    const PyValue kth_smallest = real(S.kth_smallest);
    const PyValue tail_sum = TRY(qor::py::math_fsum(S.tail));
    const PyValue mean_loss = TRY((-tail_sum) / k);
    // A mean tail loss below the doubles keeps its digits for a large portfolio: the count
    // divides the tail's sum and the value multiplies it with their powers of two apart.
    if (mean_loss.as_float() != 0.0 && std::fabs(mean_loss.as_float()) < std::numeric_limits<double>::min()) {
        const WideDouble count = WideDouble::of(TRY(qor::py::value_to_float(k)));
        const WideDouble loss = (WideDouble::of(-tail_sum.as_float()) / count) * WideDouble::of(V.as_float());
        return outputs({{"var", (-kth_smallest) * V}, {"cvar", real(loss.to_double())}, {"tail_observations", k}});
    }
    return outputs({{"var", (-kth_smallest) * V}, {"cvar", mean_loss * V}, {"tail_observations", k}});
}

// The assets' own risks, sum |w_i| sqrt(S_ii), rounded once.
PyResult<PyValue> own_risks(std::span<const double> w, const SquareMatrix& covariance) {
    std::vector<double> terms;
    terms.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        terms.push_back(TRY(counted(std::fabs(w[i]) * std::sqrt(covariance.at(i, i)))));
    }
    return qor::py::math_fsum(terms);
}

// Whether the plain steps of the portfolio's value at risk stay inside the doubles: the assets'
// own risks, their sum, and the products that scale the risks by z, the horizon and the value.
bool var_steps_fit(std::span<const double> w, const SquareMatrix& covariance, double q, double z, double h, double V) {
    const double root_h = std::sqrt(h);
    const PlainProduct scale = PlainProduct(z).times(root_h).times(V);
    bool left = scale.left();
    double own = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const PlainProduct term = PlainProduct(std::fabs(w[i])).times(std::sqrt(covariance.at(i, i)));
        left = left || term.left();
        own += term.value();
    }
    left = left || !std::isfinite(own) || PlainProduct(scale.value()).times(own).left();
    return !left && !PlainProduct(z).times(std::sqrt(std::max(q, 0.0))).times(root_h).times(V).left();
}

// The portfolio's value at risk where a plain step leaves the doubles: weights or variances
// near either end of them, a large portfolio over a short horizon. Each amount is a product
// of factors with their powers of two apart, brought back to a double once complete; an
// amount past the largest double is refused by its name.
PyResult<PyValue> portfolio_var_in_range(std::span<const double> w, const SquareMatrix& covariance, const WideDouble& q,
                                         double z, double h, double V) {
    const WideDouble sd = q.positive() ? wide_sqrt(q) : WideDouble{};
    WideDouble own;
    for (std::size_t i = 0; i < w.size(); ++i) {
        TRY(qor::py::work_tick());
        own = own + WideDouble::of(std::fabs(w[i])) * WideDouble::of(std::sqrt(covariance.at(i, i)));
    }
    const WideDouble scale = (WideDouble::of(z) * WideDouble::of(std::sqrt(h))) * WideDouble::of(V);
    const WideDouble undiversified = scale * own;
    const WideDouble var = ((WideDouble::of(z) * sd) * WideDouble::of(std::sqrt(h))) * WideDouble::of(V);
    return outputs({{"var", within_the_doubles("the value at risk", real(var.to_double()))},
                    {"portfolio_sd", within_the_doubles("the portfolio's standard deviation", real(sd.to_double()))},
                    {"undiversified_var",
                     within_the_doubles("the undiversified value at risk", real(undiversified.to_double()))},
                    {"diversification_benefit", real((undiversified + (-var)).to_double())}});
}

// Zero-mean normal VaR of the portfolio; the undiversified VaR counts a short position with
// its absolute weight.
PyResult<PyValue> solve_portfolio_var(std::span<const PyValue> in) {
    const std::vector<double> w = TRY(doubles_of(TRY(floats_at_least("weights", in[0], 1))));
    const SquareMatrix covariance = TRY(require_covariance_floats("covariance", in[1], static_cast<std::int64_t>(w.size())));
    const PyValue c = TRY(require_confidence(in[2]));
    const PyValue V = TRY(require_positive("portfolio_value", in[3]));
    const PyValue h = TRY(require_positive("horizon", in[4]));
    const QuadraticForm form = TRY(quadratic_form_in_range(w, covariance));
    const PyValue q = real(form.value.to_double());
    TRY(refuse_unless(TRY(-real(1e-15) <= q), negative_variance_message));
    const PyValue z = TRY(qor::py::normal_inverse_cdf(c));
    if (!form.plain || !var_steps_fit(w, covariance, q.as_float(), z.as_float(), h.as_float(), V.as_float())) {
        return portfolio_var_in_range(w, covariance, form.value, z.as_float(), h.as_float(), V.as_float());
    }
    const PyValue portfolio_sd = TRY(sqrt(max_of(q, 0.0)));
    const PyValue scale = TRY((z * sqrt(h)) * V);
    const PyValue undiversified_var = TRY(scale * own_risks(w, covariance));
    const PyValue var = TRY(((z * portfolio_sd) * sqrt(h)) * V);
    return outputs({{"var", var},
                    {"portfolio_sd", portfolio_sd},
                    {"undiversified_var", undiversified_var},
                    {"diversification_benefit", undiversified_var - var}});
}

constexpr SolverInput parametric_var_inputs[] = {required("mean"), required("std_dev"), required("confidence"),
                                                 optional("horizon", 1.0), optional("portfolio_value", 1.0)};
constexpr SolverInput historical_var_inputs[] = {required("returns"), required("confidence"),
                                                 optional("portfolio_value", 1.0)};
constexpr SolverInput portfolio_var_inputs[] = {required("weights"), required("covariance"), required("confidence"),
                                                optional("portfolio_value", 1.0), optional("horizon", 1.0)};

constexpr ProcedureRow rows[] = {
    {"historical_var", historical_var_inputs, solve_historical_var},
    {"parametric_var", parametric_var_inputs, solve_parametric_var},
    {"portfolio_var", portfolio_var_inputs, solve_portfolio_var},
};

}  // namespace

std::span<const ProcedureRow> value_at_risk_rows() { return rows; }

}  // namespace valmora
