/*
 * Each form is tried only where the plain result would cancel digits. Elsewhere the plain
 * expression's value is returned unchanged. exactly_rounded_dot adds every exact product once
 * through fsum instead.
 */
#include "procedures/kernels/small_differences.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "procedures/kernels/float_steps.h"
#include "pymath/math_module.h"
#include "solving/formula.h"

namespace valmora {

using namespace formula;

namespace {

// Where e ** x - 1 loses more than some 2e-13 of itself.
constexpr double cancelling_exponent = 1e-3;

// Where a difference of two figures keeps less than all but some 2e-13 of itself.
constexpr double small_share = 1e-3;

}  // namespace

PyResult<PyValue> exp_less_one(const PyValue& x) {
    // Comparing |x| keeps both signs on expm1. For example x = -5e-4 takes expm1, while x = 2e-3
    // takes exp(x) - 1.
    if (TRY(abs(x) < cancelling_exponent)) return expm1(x);
    return exp(x) - 1;
}

PyResult<PyValue> closed_form_where_small(const PyValue& difference, const PyValue& larger, const PyValue& closed_form) {
    // Example: difference 0.5 beside larger 1000 is below 1000 x 1e-3 = 1, so the closed form is
    // returned.
    if (TRY(abs(difference) < TRY(abs(larger) * small_share))) return closed_form;
    return difference;
}

WideDouble closed_form_where_small(const WideDouble& difference, const WideDouble& larger, const WideDouble& closed_form) {
    return magnitude(difference) < magnitude(larger) * WideDouble::of(small_share) ? closed_form : difference;
}

PyResult<PyValue> exactly_rounded_dot(std::span<const double> a, std::span<const double> b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::vector<double> parts(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const double product = TRY(float_steps::multiply(a[i], b[i]));
        parts[2 * i] = product;
        // The fma gives a[i] * b[i] - product, the rounding error of the product. Product and rest
        // sit side by side so fsum sees all 2n parts.
        parts[2 * i + 1] = TRY(float_steps::counted(std::fma(a[i], b[i], -product)));
    }
    return qor::py::math_fsum(parts);
}

}  // namespace valmora
