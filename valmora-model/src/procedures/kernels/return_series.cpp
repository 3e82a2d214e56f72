#include "procedures/kernels/return_series.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/wide_double.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pyfmt/format.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

// fsum(values) / len(values), on the values' doubles. Where the sum passes the largest double
// (n items can add up to n times it), the items are summed divided by a power of two at least
// n, which keeps every partial sum in range and changes no digit of a normal item, and the
// quotient is multiplied back: the mean of finite items is never beyond the doubles.
PyResult<PyValue> mean_of_numbers(std::span<const double> numbers, const PyValue& values) {
    PyResult<PyValue> sum = qor::py::math_fsum(numbers);
    if (!overflowed(sum)) return sum / len(values);
    const int shift = std::bit_width(numbers.size());
    std::vector<double> scaled(numbers.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) scaled[k] = std::ldexp(numbers[k], -shift);
    const PyValue mean = TRY(qor::py::math_fsum(scaled) / len(values));
    return real(std::ldexp(mean.as_float(), shift));
}

// Whether two lists are one: the variance of a list reads it once.
bool same_list(const PyValue& x, const PyValue& y) { return x.shared_payload() && x.shared_payload() == y.shared_payload(); }

// The products (x_i - mx)(y_i - my), the runtime's float steps on the items' doubles: an int
// item enters float arithmetic as its double. `kept_digits` says whether every product is a
// normal double, or a zero with a factor 0.
struct DeviationProducts {
    std::vector<double> products;
    bool kept_digits = true;
};

PyResult<DeviationProducts> deviation_products(std::span<const double> xs, std::span<const double> ys, double mx,
                                               double my) {
    DeviationProducts d;
    d.products.resize(std::min(xs.size(), ys.size()));
    for (std::size_t k = 0; k < d.products.size(); ++k) {
        const double dx = TRY(counted(xs[k] - mx));
        const double dy = TRY(counted(ys[k] - my));
        d.products[k] = TRY(counted(dx * dy));
        d.kept_digits = d.kept_digits && normal_or_exact_zero(d.products[k], dx == 0.0 || dy == 0.0);
    }
    return d;
}

// fsum((x_i - mx)(y_i - my)) / (len(x) - ddof).
PyResult<PyValue> covariance_of_numbers(std::span<const double> xs, std::span<const double> ys, double mx, double my,
                                        const PyValue& x, std::int64_t ddof) {
    const DeviationProducts d = TRY(deviation_products(xs, ys, mx, my));
    return qor::py::math_fsum(d.products) / (len(x) - whole(ddof));
}

// The same moment, or none where a product or the moment left the doubles or their sum passed
// the largest double.
PyResult<std::optional<PyValue>> moment_within_doubles(std::span<const double> xs, std::span<const double> ys,
                                                       double mx, double my, const PyValue& x, std::int64_t ddof) {
    const DeviationProducts d = TRY(deviation_products(xs, ys, mx, my));
    if (!d.kept_digits) return std::nullopt;
    const std::optional<PyValue> sum = TRY(sum_within_doubles(d.products));
    if (!sum) return std::nullopt;
    const PyValue moment = TRY(*sum / (len(x) - whole(ddof)));
    if (!normal_or_zero(moment.as_float())) return std::nullopt;
    return moment;
}

// The deviations of the items xs_k 2^shift from m 2^shift, scaled as ScaledDeviations keeps
// them.
PyResult<ScaledDeviations> deviations_about(std::span<const double> xs, double m, int shift) {
    ScaledDeviations d;
    d.shift = shift;
    d.mean = WideDouble::of(m, shift);
    d.values.resize(xs.size());
    bool finite = true;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        d.values[k] = TRY(counted(xs[k] - m));
        finite = finite && std::isfinite(d.values[k]);
    }
    // Items of both signs near the largest double lie further apart than it: their halves do not.
    if (!finite) {
        d.shift += 1;
        for (std::size_t k = 0; k < xs.size(); ++k) d.values[k] = TRY(counted(xs[k] / 2 - m / 2));
    }
    const int exponent = exponent_of_largest(d.values);
    scale_down(d.values, exponent);
    d.shift += exponent;
    return d;
}

}  // namespace

PyResult<PyValue> require_returns(std::string_view name, const PyValue& values, std::int64_t min_count,
                                  const PyValue& upper) {
    PyValue valid = TRY(floats_at_least(name, values, min_count));
    // Every return is compared before the one decision; the upper bound only where the lower
    // holds. The returns are floats now, and so is every caller's bound: the comparisons are
    // the runtime's on their doubles.
    bool all_inside = true;
    if (upper.is(qor::py::Kind::Float)) {
        const double hi = upper.as_float();
        for (const PyValue& item : valid.as_list().items) {
            const double r = item.as_float();
            const bool inside = TRY(counted(-1.0 < r)) && TRY(counted(r < hi));
            all_inside = all_inside && inside;
        }
    } else {
        const PyValue lower = TRY(-whole(1));
        for (const PyValue& r : valid.as_list().items) {
            const bool inside = TRY(lower < r) && TRY(r < upper);
            all_inside = all_inside && inside;
        }
    }
    if (!all_inside) {
        return qor::py::value_error(std::string(name) + ": each return is a decimal between -100% and " +
                                    TRY(qor::py::format_value_text(upper, ".0%")) + " (write 5% or 0.05)");
    }
    return valid;
}

PyResult<PairedReturns> require_paired_returns(const PyValue& x_values, const PyValue& y_values,
                                               std::string_view x_name, std::string_view y_name,
                                               std::int64_t min_count) {
    PyValue xs = TRY(require_returns(x_name, x_values, min_count, real(1.0)));
    PyValue ys = TRY(require_returns(y_name, y_values, min_count, real(1.0)));
    if (!(TRY(len(xs)) == TRY(len(ys)))) {
        return qor::py::value_error(std::string(x_name) + " and " + std::string(y_name) +
                                    " must have the same number of observations");
    }
    return PairedReturns{std::move(xs), std::move(ys)};
}

PyResult<PyValue> mean_of(const PyValue& values) { return mean_of_numbers(TRY(doubles_of(values)), values); }

PyResult<PyValue> covariance_of(const PyValue& x, const PyValue& y, std::int64_t ddof) {
    const std::vector<double> xs = TRY(doubles_of(x));
    const double mx = TRY(mean_of_numbers(xs, x)).as_float();
    const bool same = same_list(x, y);
    const std::vector<double> ys = same ? std::vector<double>{} : TRY(doubles_of(y));
    const std::span<const double> y_numbers = same ? std::span<const double>(xs) : std::span<const double>(ys);
    const double my = TRY(mean_of_numbers(y_numbers, y)).as_float();
    return covariance_of_numbers(xs, y_numbers, mx, my, x, ddof);
}

PyResult<PyValue> covariance_about(const PyValue& x, const PyValue& y, const PyValue& mean_x, const PyValue& mean_y,
                                   std::int64_t ddof) {
    const std::vector<double> xs = TRY(doubles_of(x));
    const bool same = same_list(x, y);
    const std::vector<double> ys = same ? std::vector<double>{} : TRY(doubles_of(y));
    const std::span<const double> y_numbers = same ? std::span<const double>(xs) : std::span<const double>(ys);
    return covariance_of_numbers(xs, y_numbers, TRY(qor::py::value_to_float(mean_x)), TRY(qor::py::value_to_float(mean_y)),
                                 x, ddof);
}

PyResult<ScaledDeviations> scaled_deviations(const PyValue& values, const PyValue& about) {
    return deviations_about(TRY(doubles_of(values)), TRY(qor::py::value_to_float(about)), 0);
}

PyResult<ScaledDeviations> scaled_deviations_from_mean(const PyValue& values, const PyValue& mean) {
    std::vector<double> xs = TRY(doubles_of(values));
    const double m = TRY(qor::py::value_to_float(mean));
    const int lift = below_normal(m) ? -exponent_of_largest(xs) : 0;
    if (lift <= 0) return deviations_about(xs, m, 0);
    scale_down(xs, -lift);
    const double lifted_mean = TRY(mean_of_numbers(xs, values)).as_float();
    return deviations_about(xs, lifted_mean, -lift);
}

PyResult<PyValue> scaled_moment(const ScaledDeviations& a, const ScaledDeviations& b, const PyValue& x,
                                std::int64_t ddof) {
    const std::size_t pairs = std::min(a.values.size(), b.values.size());
    std::vector<double> products(pairs);
    for (std::size_t k = 0; k < pairs; ++k) products[k] = TRY(counted(a.values[k] * b.values[k]));
    return qor::py::math_fsum(products) / (len(x) - whole(ddof));
}

PyResult<SecondMoments> scaled_second_moments(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                                              const PyValue& mean_y, std::int64_t ddof) {
    const ScaledDeviations dx = TRY(scaled_deviations_from_mean(x, mean_x));
    const bool same = same_list(x, y);
    const ScaledDeviations dy = same ? ScaledDeviations{} : TRY(scaled_deviations_from_mean(y, mean_y));
    const ScaledDeviations& dy_used = same ? dx : dy;
    SecondMoments m;
    m.xx = TRY(scaled_moment(dx, dx, x, ddof));
    m.yy = TRY(scaled_moment(dy_used, dy_used, x, ddof));
    m.xy = TRY(scaled_moment(dx, dy_used, x, ddof));
    m.x_shift = dx.shift;
    m.y_shift = dy_used.shift;
    m.scaled = true;
    m.x_mean = dx.mean;
    m.y_mean = dy_used.mean;
    return m;
}

PyResult<SecondMoments> second_moments(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                                       const PyValue& mean_y, std::int64_t ddof) {
    const std::vector<double> xs = TRY(doubles_of(x));
    const bool same = same_list(x, y);
    const std::vector<double> ys = same ? std::vector<double>{} : TRY(doubles_of(y));
    const std::span<const double> y_numbers = same ? std::span<const double>(xs) : std::span<const double>(ys);
    const double mx = TRY(qor::py::value_to_float(mean_x));
    const double my = TRY(qor::py::value_to_float(mean_y));
    // The first moment that leaves the doubles sends all three to the scaled deviations.
    const std::optional<PyValue> xx = TRY(moment_within_doubles(xs, xs, mx, mx, x, ddof));
    if (!xx) return scaled_second_moments(x, y, mean_x, mean_y, ddof);
    const std::optional<PyValue> yy = TRY(moment_within_doubles(y_numbers, y_numbers, my, my, y, ddof));
    if (!yy) return scaled_second_moments(x, y, mean_x, mean_y, ddof);
    const std::optional<PyValue> xy = TRY(moment_within_doubles(xs, y_numbers, mx, my, x, ddof));
    if (!xy) return scaled_second_moments(x, y, mean_x, mean_y, ddof);
    SecondMoments m;
    m.xx = *xx;
    m.yy = *yy;
    m.xy = *xy;
    return m;
}

PyResult<PyValue> SecondMoments::covariance() const {
    if (!scaled) return xy;
    return real(std::ldexp(xy.as_float(), x_shift + y_shift));
}

PyResult<SecondMoments::Correlation> SecondMoments::correlation() const {
    const PyValue variances = TRY(xx * yy);
    const double c = xy.as_float();
    if (is_normal(variances) && normal_or_exact_zero(c * c, c == 0.0)) return Correlation{xy, variances};
    // Even powers of two bring each variance to [1, 4) and leave r unchanged; xx and yy are
    // positive here.
    const int half_x = std::ilogb(xx.as_float()) >> 1;
    const int half_y = std::ilogb(yy.as_float()) >> 1;
    const PyValue scaled_xx = real(std::ldexp(xx.as_float(), -2 * half_x));
    const PyValue scaled_yy = real(std::ldexp(yy.as_float(), -2 * half_y));
    return Correlation{real(std::ldexp(c, -(half_x + half_y))), TRY(scaled_xx * scaled_yy)};
}

PyResult<PyValue> std_dev_of(const PyValue& values, std::int64_t ddof) { return sqrt(covariance_of(values, values, ddof)); }

}  // namespace valmora
