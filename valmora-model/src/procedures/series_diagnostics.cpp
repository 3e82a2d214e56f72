// Measures of paired and ordered series: the Pearson correlation with the sample covariance,
// the Durbin-Watson statistic of residuals in time order, and a constant price elasticity as
// the slope of the least-squares line of ln Q on ln P.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "procedures/kernels/simple_regression.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view constant_series_message = "neither variable may be constant";
constexpr std::string_view zero_residuals_message = "the residuals are all zero";
constexpr std::string_view unpaired_prices_message = "one quantity per price";
constexpr std::string_view non_positive_message = "prices and quantities must be positive (logarithms)";

constexpr std::int64_t least_observations = 3;
constexpr std::int64_t least_residuals = 2;

// The double of a term a sum takes.
PyResult<double> term_of(const PyResult<PyValue>& term) {
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// A series counts as constant when its computed sample variance is not above 0. Series whose
// deviations square past the largest double or below the smallest take their moments scaled
// by powers of two, which r does not see; only the covariance itself can be too large.
PyResult<PyValue> solve_correlation(std::span<const PyValue> in) {
    const PyValue x = TRY(floats_at_least("x", in[0], least_observations));
    const PyValue y = TRY(floats_at_least("y", in[1], least_observations));
    TRY(refuse_unless(TRY(len(x)) == TRY(len(y)), unpaired_observations_message));
    // Each list is summed once for its mean, which the three moments share.
    const PyValue mean_x = TRY(mean_of(x));
    const PyValue mean_y = TRY(mean_of(y));
    const SecondMoments m = TRY(second_moments(x, y, mean_x, mean_y, 1));
    const bool varying = TRY(0 < m.xx) && TRY(0 < m.yy);
    TRY(refuse_unless(varying, constant_series_message));
    const PyValue s_xy = TRY(m.covariance());
    if (!TRY(isfinite(s_xy))) return beyond_largest({"the covariance"});
    const SecondMoments::Correlation c = TRY(m.correlation());
    const PyValue r = TRY(c.xy / sqrt(c.variances));
    return outputs({{"correlation", r}, {"covariance", s_xy}, {"r_squared", r * r}});
}

// The exactly rounded sum of the squares, or none where one of them did not keep its digits
// or their sum passed the largest double.
PyResult<std::optional<PyValue>> sum_of_kept_squares(std::span<const double> squares, bool kept_digits) {
    if (!kept_digits) return std::nullopt;
    return sum_within_doubles(squares);
}

// The statistic from the residuals divided by a power of two that brings the largest to
// [0.5, 1): the ratio is the same, and no square or change leaves the doubles.
PyResult<PyValue> scaled_durbin_watson(const PyValue& e) {
    const ScaledDeviations scaled = TRY(scaled_deviations(e, real(0.0)));
    const std::vector<double>& r = scaled.values;
    std::vector<double> terms;
    terms.reserve(r.size());
    for (const double e_t : r) terms.push_back(TRY(counted(e_t * e_t)));
    const PyValue D = TRY(qor::py::math_fsum(terms));
    TRY(refuse_unless(TRY(0 < D), zero_residuals_message));
    terms.clear();
    for (std::size_t t = 1; t < r.size(); ++t) {
        const double change = TRY(counted(r[t] - r[t - 1]));
        terms.push_back(TRY(counted(change * change)));
    }
    return TRY(qor::py::math_fsum(terms)) / D;
}

// About 2 without first-order autocorrelation, toward 0 with positive and toward 4 with
// negative; the statistic alone is the answer. Residuals that square past the largest double
// or below the smallest are scaled first.
PyResult<PyValue> solve_durbin_watson(std::span<const PyValue> in) {
    const PyValue e = TRY(floats_at_least("residuals", in[0], least_residuals));
    const std::vector<PyValue>& residuals = e.as_list().items;
    std::vector<double> terms;
    terms.reserve(residuals.size());
    bool kept_digits = true;
    for (const PyValue& e_t : residuals) {
        terms.push_back(TRY(term_of(e_t * e_t)));
        kept_digits = kept_digits && normal_or_exact_zero(terms.back(), e_t.as_float() == 0.0);
    }
    const std::optional<PyValue> D = TRY(sum_of_kept_squares(terms, kept_digits));
    if (!D) return outputs({{"durbin_watson", scaled_durbin_watson(e)}});
    TRY(refuse_unless(TRY(0 < *D), zero_residuals_message));
    terms.clear();
    for (std::size_t t = 1; t < residuals.size(); ++t) {
        const PyValue change = TRY(residuals[t] - residuals[t - 1]);
        const double base = change.as_float();
        // The runtime's power fails past the largest double, where the scaled changes do not.
        if (squares_past_largest(base)) return outputs({{"durbin_watson", scaled_durbin_watson(e)}});
        terms.push_back(TRY(term_of(pow(change, 2))));
        kept_digits = kept_digits && normal_or_exact_zero(terms.back(), base == 0.0);
    }
    const std::optional<PyValue> N = TRY(sum_of_kept_squares(terms, kept_digits));
    if (!N) return outputs({{"durbin_watson", scaled_durbin_watson(e)}});
    return outputs({{"durbin_watson", *N / *D}});
}

// The natural logarithm of each value, in order.
PyResult<PyValue> logarithms(const PyValue& values) {
    std::vector<PyValue> logs;
    logs.reserve(values.as_list().items.size());
    for (const PyValue& value : values.as_list().items) logs.push_back(TRY(log(value)));
    return qor::py::make_list(std::move(logs));
}

// The regression's own messages pass on unchanged: equal prices make its x constant, equal
// quantities its y. Nearly equal prices can pass its variance test and give what it gives.
PyResult<PyValue> solve_log_log_elasticity(std::span<const PyValue> in) {
    const PyValue p = TRY(floats_at_least("prices", in[0], least_observations));
    const PyValue q = TRY(floats_at_least("quantities", in[1], least_observations));
    TRY(refuse_unless(TRY(len(p)) == TRY(len(q)), unpaired_prices_message));
    // Every price and then every quantity is compared before the one decision.
    bool positive = true;
    for (const PyValue* list : {&p, &q}) {
        for (const PyValue& value : list->as_list().items) positive = TRY(0 < value) && positive;
    }
    TRY(refuse_unless(positive, non_positive_message));
    const PyValue fit = TRY(solve_ols_simple(TRY(logarithms(p)), TRY(logarithms(q))));
    return outputs({{"elasticity", item(fit, "slope")},
                    {"intercept", item(fit, "intercept")},
                    {"r_squared", item(fit, "r_squared")}});
}

constexpr SolverInput correlation_inputs[] = {required("x"), required("y")};
constexpr SolverInput durbin_watson_inputs[] = {required("residuals")};
constexpr SolverInput log_log_elasticity_inputs[] = {required("prices"), required("quantities")};

constexpr ProcedureRow rows[] = {
    {"correlation", correlation_inputs, solve_correlation},
    {"durbin_watson", durbin_watson_inputs, solve_durbin_watson, nullptr,
     {"a sum of the squared residuals or of their changes"}},
    {"log_log_elasticity", log_log_elasticity_inputs, solve_log_log_elasticity},
};

}  // namespace

std::span<const ProcedureRow> series_diagnostic_rows() { return rows; }

}  // namespace valmora
