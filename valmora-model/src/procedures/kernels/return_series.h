#pragma once

// Series of periodic returns: one way to validate them and one way to take their first two
// moments, shared by every procedure that reads a return list (and by the correlation and
// regression procedures, which take the same moments). Every sum is one exactly rounded sum
// of its terms, so a moment does not depend on the order or the spread of the returns, and
// every arithmetic step is a runtime operation, so a solve and its re-solve agree bit for bit.

#include <cstdint>
#include <string_view>
#include <vector>

#include "procedures/kernels/wide_double.h"
#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// A list or tuple of at least `min_count` finite numbers, each strictly between -1 and
// `upper`, as a list of floats. Refuses with the count message, the first non-finite
// item's message, or "<name>: each return is a decimal between -100% and <upper as a
// percentage> (write 5% or 0.05)".
PyResult<PyValue> require_returns(std::string_view name, const PyValue& values, std::int64_t min_count,
                                  const PyValue& upper);

// Two return lists observed in the same periods, validated as above (every check of x
// before any of y) and then of equal length.
struct PairedReturns {
    PyValue x;
    PyValue y;
};
PyResult<PairedReturns> require_paired_returns(const PyValue& x_values, const PyValue& y_values,
                                               std::string_view x_name, std::string_view y_name,
                                               std::int64_t min_count);

// The exactly rounded sum of the items over their number; ZeroDivision when empty. Items
// whose sum passes the largest double are summed scaled down, so the mean of finite items is
// always a finite float.
PyResult<PyValue> mean_of(const PyValue& values);

// The exactly rounded sum of (x_i - mean x)(y_i - mean y) over the pairs, divided by
// len(x) - ddof; ZeroDivision when that divisor is 0. The lists are paired as far as the
// shorter one goes: callers pass lists of equal length, or one list twice.
PyResult<PyValue> covariance_of(const PyValue& x, const PyValue& y, std::int64_t ddof);

// The same about means the caller has already taken with mean_of, so that a caller that needs
// several moments of the same lists sums each list once for its mean.
PyResult<PyValue> covariance_about(const PyValue& x, const PyValue& y, const PyValue& mean_x, const PyValue& mean_y,
                                   std::int64_t ddof);

// The deviations of a list's items from a value, value_k - about = values[k] * 2^shift, the
// largest in [0.5, 1) (all 0 with shift 0 for a constant list). Multiplying by a power of two
// changes no digit, so products and sums of them stay inside the doubles where the
// deviations themselves would square past the largest double or below the smallest. `mean`
// is the value they are taken about.
struct ScaledDeviations {
    std::vector<double> values;
    int shift = 0;
    WideDouble mean;
};
PyResult<ScaledDeviations> scaled_deviations(const PyValue& values, const PyValue& about);

// The same about the list's mean as mean_of takes it. A mean below the normal doubles has lost
// digits that the deviations of items as small still need: the items are then brought near 1
// by a power of two, which is exact, and the mean is taken again in that scale, with its digits.
PyResult<ScaledDeviations> scaled_deviations_from_mean(const PyValue& values, const PyValue& mean);

// The exactly rounded sum of a_k b_k over len(x) - ddof.
PyResult<PyValue> scaled_moment(const ScaledDeviations& a, const ScaledDeviations& b, const PyValue& x,
                                std::int64_t ddof);

// The three second moments of two paired lists about their means, as covariance_about takes
// each. Where a product or a moment of those leaves the doubles, all three are taken instead
// from the scaled deviations, and s_xx = xx 2^(2 x_shift), s_yy = yy 2^(2 y_shift) and
// s_xy = xy 2^(x_shift + y_shift). Either way xx (yy) is above 0 exactly when some deviation
// of x (of y) is not 0, and every ratio of the moments is the same. Scaled moments keep the
// means their deviations were taken about, with every digit where the means of mean_of lost
// some below the normal doubles.
struct SecondMoments {
    PyValue xx;
    PyValue yy;
    PyValue xy;
    int x_shift = 0;
    int y_shift = 0;
    bool scaled = false;
    WideDouble x_mean;
    WideDouble y_mean;

    // s_xy itself: infinite when it is beyond the doubles.
    PyResult<PyValue> covariance() const;

    // xy and a product of the variances rescaled together by a power of two, so that
    // r = xy / sqrt(variances) and r^2 = xy xy / variances never pass through a product that
    // leaves the doubles; the moments as they are when theirs stay inside. xx and yy > 0.
    struct Correlation {
        PyValue xy;
        PyValue variances;
    };
    PyResult<Correlation> correlation() const;
};
PyResult<SecondMoments> second_moments(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                                       const PyValue& mean_y, std::int64_t ddof);
// The same always from the scaled deviations.
PyResult<SecondMoments> scaled_second_moments(const PyValue& x, const PyValue& y, const PyValue& mean_x,
                                              const PyValue& mean_y, std::int64_t ddof);

// The square root of the covariance of the list with itself.
PyResult<PyValue> std_dev_of(const PyValue& values, std::int64_t ddof);

}  // namespace valmora
