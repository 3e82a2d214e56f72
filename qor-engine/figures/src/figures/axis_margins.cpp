#include "figures/axis_margins.h"

#include <cmath>

namespace qor::figures {

AxisRange axis_range_with_margins(double lo, double hi) noexcept {
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    const double span = hi - lo;
    return {lo - 0.06 * span, hi + 0.06 * span};
}

}  // namespace qor::figures
