#include "procedures/kernels/simple_regression.h"

#include <string_view>
#include <vector>

#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/return_series.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

constexpr std::string_view constant_x_message = "x must not be constant";
constexpr std::string_view constant_y_message = "y must not be constant";

constexpr std::int64_t least_observations = 3;

// The exactly rounded sum of ((y_i - a) - b x_i)^2 over the pairs in order.
PyResult<PyValue> residual_sum_of_squares(const PyValue& x, const PyValue& y, const PyValue& a, const PyValue& b) {
    const std::vector<PyValue>& xs = x.as_list().items;
    const std::vector<PyValue>& ys = y.as_list().items;
    std::vector<double> squares;
    squares.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        const PyValue e = TRY((ys[i] - a) - b * xs[i]);
        squares.push_back(TRY(qor::py::value_to_float(TRY(pow(e, 2)))));
    }
    return qor::py::math_fsum(squares);
}

}  // namespace

// A list counts as constant when its computed sample variance is not above 0: nearly
// constant lists pass and give what their variances give.
PyResult<PyValue> solve_ols_simple(const PyValue& x_values, const PyValue& y_values) {
    const PyValue x = TRY(floats_at_least("x", x_values, least_observations));
    const PyValue y = TRY(floats_at_least("y", y_values, least_observations));
    TRY(refuse_unless(TRY(len(x)) == TRY(len(y)), unpaired_observations_message));
    // Each list is summed once for its mean, which every moment and the intercept share.
    const PyValue mean_x = TRY(mean_of(x));
    const PyValue mean_y = TRY(mean_of(y));
    // The three moments come before either test, x's test first.
    const PyValue var_x = TRY(covariance_about(x, x, mean_x, mean_x, 1));
    const PyValue var_y = TRY(covariance_about(y, y, mean_y, mean_y, 1));
    const PyValue cov_xy = TRY(covariance_about(x, y, mean_x, mean_y, 1));
    TRY(refuse_unless(TRY(0 < var_x), constant_x_message));
    TRY(refuse_unless(TRY(0 < var_y), constant_y_message));
    // The factor n - 1 of the moments cancels in the slope.
    const PyValue b = TRY(cov_xy / var_x);
    const PyValue a = TRY(mean_y - b * mean_x);
    const PyValue SSR = TRY(residual_sum_of_squares(x, y, a, b));
    const PyValue n = TRY(len(x));
    // S_xx and SST from the moments, never summed a second time.
    return outputs({{"slope", b},
                    {"intercept", a},
                    {"r_squared", 1 - SSR / (var_y * (n - 1))},
                    {"slope_std_error", sqrt((SSR / (n - 2)) / (var_x * (n - 1)))},
                    {"n", n}});
}

}  // namespace valmora
