#pragma once

// The value range a data-driven axis shows: a degenerate range is widened first, then 6 % of
// the span is added at each end so that no mark sits on the frame.

namespace qor::figures {

struct AxisRange {
    double lo = 0.0;
    double hi = 0.0;
    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// When hi <= lo or the span is not finite, lo and hi move apart by 1 (lo = 0) or a tenth
// of |lo|; otherwise the range as given.
AxisRange widened_range(double lo, double hi) noexcept;

// When hi <= lo or the span is not finite, lo and hi move apart by 1 (lo = 0) or a tenth
// of |lo|; then each end moves out by 0.06 of the span.
AxisRange axis_range_with_margins(double lo, double hi) noexcept;

}  // namespace qor::figures
