#include "procedures/kernels/simple_regression.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

constexpr std::string_view constant_x_message = "x must not be constant";
constexpr std::string_view constant_y_message = "y must not be constant";

constexpr std::int64_t least_observations = 3;

// The exactly rounded sum of ((y_i - a) - b x_i)^2 over the pairs in order, or none where a
// residual or its square left the doubles (or their sum passed the largest double).
PyResult<std::optional<PyValue>> residual_sum_of_squares(const PyValue& x, const PyValue& y, const PyValue& a,
                                                         const PyValue& b) {
    const std::vector<PyValue>& xs = x.as_list().items;
    const std::vector<PyValue>& ys = y.as_list().items;
    std::vector<double> squares;
    squares.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        const PyValue e = TRY((ys[i] - a) - b * xs[i]);
        // The runtime's power fails past the largest double, where a product would not.
        if (squares_past_largest(TRY(qor::py::value_to_float(e)))) return std::optional<PyValue>();
        const double square = TRY(qor::py::value_to_float(TRY(pow(e, 2))));
        if (!normal_or_exact_zero(square, is_zero(e))) return std::optional<PyValue>();
        squares.push_back(square);
    }
    return sum_within_doubles(squares);
}

// The line from the deviations scaled by powers of two, x_i - mean x = u_i 2^p and
// y_i - mean y = v_i 2^q: the slope is b' 2^(q - p) with b' = S_uv / S_uu, the residuals are
// (v_i - b' u_i) 2^q, and R^2 is the same in either unit. Only an output itself can be beyond
// the doubles here, and then it is refused by name.
PyResult<PyValue> scaled_line(const PyValue& x, const PyValue& y, const PyValue& mean_x, const PyValue& mean_y) {
    const ScaledDeviations u = TRY(scaled_deviations_from_mean(x, mean_x));
    const ScaledDeviations v = TRY(scaled_deviations_from_mean(y, mean_y));
    const PyValue uu = TRY(scaled_moment(u, u, x, 1));
    const PyValue vv = TRY(scaled_moment(v, v, x, 1));
    const PyValue uv = TRY(scaled_moment(u, v, x, 1));
    const PyValue scaled_b = TRY(uv / uu);
    const int unit = v.shift - u.shift;
    const PyValue b = real(std::ldexp(scaled_b.as_float(), unit));
    if (!TRY(isfinite(b))) return beyond_largest({"the slope"});
    // b mean_x from b' and the mean's own fraction, so that neither a subnormal slope or mean
    // nor a product past the largest double loses it; its half where the whole is too large.
    const int mean_exponent = static_cast<int>(u.mean.exponent());
    const double product = TRY(counted(scaled_b.as_float() * u.mean.mantissa()));
    PyValue a = TRY(mean_y - real(std::ldexp(product, unit + mean_exponent)));
    if (!TRY(isfinite(a))) a = TRY(2 * (mean_y / 2 - real(std::ldexp(product, unit + mean_exponent - 1))));
    if (!TRY(isfinite(a))) return beyond_largest({"the intercept"});
    std::vector<double> squares(u.values.size());
    for (std::size_t i = 0; i < squares.size(); ++i) {
        const double w = TRY(counted(v.values[i] - TRY(counted(scaled_b.as_float() * u.values[i]))));
        squares[i] = TRY(counted(w * w));
    }
    const PyValue SSR = TRY(qor::py::math_fsum(squares));
    const PyValue n = TRY(len(x));
    const PyValue error = TRY(sqrt((SSR / (n - 2)) / (uu * (n - 1))));
    const PyValue slope_std_error = real(std::ldexp(error.as_float(), unit));
    if (!TRY(isfinite(slope_std_error))) return beyond_largest({"the standard error of the slope"});
    return outputs({{"slope", b},
                    {"intercept", a},
                    {"r_squared", 1 - SSR / (vv * (n - 1))},
                    {"slope_std_error", slope_std_error},
                    {"n", n}});
}

}  // namespace

// A list counts as constant when its computed sample variance is not above 0: nearly
// constant lists pass and give what their variances give. Where any step of the plain line
// leaves the doubles, the line is taken from the scaled deviations instead.
PyResult<PyValue> solve_ols_simple(const PyValue& x_values, const PyValue& y_values) {
    const PyValue x = TRY(floats_at_least("x", x_values, least_observations));
    const PyValue y = TRY(floats_at_least("y", y_values, least_observations));
    TRY(refuse_unless(TRY(len(x)) == TRY(len(y)), unpaired_observations_message));
    // Each list is summed once for its mean, which every moment and the intercept share.
    const PyValue mean_x = TRY(mean_of(x));
    const PyValue mean_y = TRY(mean_of(y));
    // The three moments come before either test, x's test first.
    const SecondMoments m = TRY(second_moments(x, y, mean_x, mean_y, 1));
    TRY(refuse_unless(TRY(0 < m.xx), constant_x_message));
    TRY(refuse_unless(TRY(0 < m.yy), constant_y_message));
    if (m.scaled) return scaled_line(x, y, mean_x, mean_y);
    const PyValue& var_x = m.xx;
    const PyValue& var_y = m.yy;
    const PyValue& cov_xy = m.xy;
    // The factor n - 1 of the moments cancels in the slope.
    const PyValue b = TRY(cov_xy / var_x);
    if (!normal_or_exact_zero(b, is_zero(cov_xy))) return scaled_line(x, y, mean_x, mean_y);
    const PyValue b_mean_x = TRY(b * mean_x);
    if (!TRY(isfinite(b_mean_x))) return scaled_line(x, y, mean_x, mean_y);
    const PyValue a = TRY(mean_y - b_mean_x);
    const std::optional<PyValue> SSR = TRY(residual_sum_of_squares(x, y, a, b));
    if (!SSR) return scaled_line(x, y, mean_x, mean_y);
    const PyValue n = TRY(len(x));
    // S_xx and SST from the moments, never summed a second time.
    const PyValue SST = TRY(var_y * (n - 1));
    const PyValue S_xx = TRY(var_x * (n - 1));
    const PyValue variance_share = TRY((*SSR / (n - 2)) / S_xx);
    if (!TRY(isfinite(SST)) || !normal_or_exact_zero(variance_share, is_zero(*SSR))) {
        return scaled_line(x, y, mean_x, mean_y);
    }
    return outputs({{"slope", b},
                    {"intercept", a},
                    {"r_squared", 1 - *SSR / SST},
                    {"slope_std_error", sqrt(variance_share)},
                    {"n", n}});
}

}  // namespace valmora
