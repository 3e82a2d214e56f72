#include "procedures/kernels/return_series.h"

#include <algorithm>
#include <string>
#include <vector>

#include "py/convert.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "pyfmt/format.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

// The double of a product the covariance sums: a float, or an int as its float.
PyResult<double> term_of(const PyResult<PyValue>& term) {
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// The items of a list, read in place; of any other iterable, collected into `storage`.
PyResult<const std::vector<PyValue>*> items_of(const PyValue& values, std::vector<PyValue>& storage) {
    if (values.is(qor::py::Kind::List)) return &values.as_list().items;
    storage = TRY(qor::py::value_iterate(values));
    return &storage;
}

}  // namespace

PyResult<PyValue> require_returns(std::string_view name, const PyValue& values, std::int64_t min_count,
                                  const PyValue& upper) {
    PyValue valid = TRY(needs_at_least(name, values, min_count));
    const PyValue lower = TRY(-whole(1));
    // Every return is compared before the one decision; the upper bound only where the lower holds.
    bool all_inside = true;
    for (const PyValue& r : valid.as_list().items) {
        const bool inside = TRY(lower < r) && TRY(r < upper);
        all_inside = all_inside && inside;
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

PyResult<PyValue> mean_of(const PyValue& values) { return qor::py::math_fsum(values) / len(values); }

PyResult<PyValue> covariance_of(const PyValue& x, const PyValue& y, std::int64_t ddof) {
    const PyValue mx = TRY(mean_of(x));
    const PyValue my = TRY(mean_of(y));
    return covariance_about(x, y, mx, my, ddof);
}

PyResult<PyValue> covariance_about(const PyValue& x, const PyValue& y, const PyValue& mx, const PyValue& my,
                                   std::int64_t ddof) {
    std::vector<PyValue> x_storage;
    std::vector<PyValue> y_storage;
    const std::vector<PyValue>& xs = *TRY(items_of(x, x_storage));
    const std::vector<PyValue>& ys = *TRY(items_of(y, y_storage));
    const std::size_t pairs = std::min(xs.size(), ys.size());
    std::vector<double> products;
    products.reserve(pairs);
    for (std::size_t k = 0; k < pairs; ++k) products.push_back(TRY(term_of((xs[k] - mx) * (ys[k] - my))));
    const PyValue s = TRY(qor::py::math_fsum(products));
    return s / (len(x) - whole(ddof));
}

PyResult<PyValue> std_dev_of(const PyValue& values, std::int64_t ddof) { return sqrt(covariance_of(values, values, ddof)); }

}  // namespace valmora
