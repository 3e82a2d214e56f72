/*
 * Computes a data-driven axis range: widened_range pulls an empty, reversed or non-finite span
 * apart around lo, and axis_range_with_margins adds 6 % of the result at each end.
 */
#include "figures/axis_margins.h"

#include <cmath>

namespace qor::figures {

AxisRange widened_range(double lo, double hi) noexcept {
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
        return {lo - pad, hi + pad};
    }
    return {lo, hi};
}

AxisRange axis_range_with_margins(double lo, double hi) noexcept {
    const AxisRange widened = widened_range(lo, hi);
    const double span = widened.hi - widened.lo;
    return {widened.lo - 0.06 * span, widened.hi + 0.06 * span};
}

}  // namespace qor::figures
