#include "procedures/kernels/return_series.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "procedures/kernels/counted_floats.h"
#include "procedures/kernels/float_lists.h"
#include "py/convert.h"
#include "py/objects.h"
#include "pyfmt/format.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

// fsum(values) / len(values), on the values' doubles.
PyResult<PyValue> mean_of_numbers(std::span<const double> numbers, const PyValue& values) {
    return qor::py::math_fsum(numbers) / len(values);
}

// Whether two lists are one: the variance of a list reads it once.
bool same_list(const PyValue& x, const PyValue& y) { return x.shared_payload() && x.shared_payload() == y.shared_payload(); }

// fsum((x_i - mx)(y_i - my)) / (len(x) - ddof). The products are the runtime's float steps on
// the items' doubles: an int item enters float arithmetic as its double.
PyResult<PyValue> covariance_of_numbers(std::span<const double> xs, std::span<const double> ys, double mx, double my,
                                        const PyValue& x, std::int64_t ddof) {
    const std::size_t pairs = std::min(xs.size(), ys.size());
    std::vector<double> products(pairs);
    for (std::size_t k = 0; k < pairs; ++k) {
        const double dx = TRY(counted(xs[k] - mx));
        const double dy = TRY(counted(ys[k] - my));
        products[k] = TRY(counted(dx * dy));
    }
    const PyValue s = TRY(qor::py::math_fsum(products));
    return s / (len(x) - whole(ddof));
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

qor::py::Failure vanished_variances(const PyValue& variance_x, const PyValue& variance_y) {
    const double decade = std::log10(variance_x.as_float()) + std::log10(variance_y.as_float());
    return vanished("the product of the two variances", decade, "the correlation divides by its square root");
}

PyResult<PyValue> std_dev_of(const PyValue& values, std::int64_t ddof) { return sqrt(covariance_of(values, values, ddof)); }

}  // namespace valmora
