#include "figures/plane_figure.h"

#include <cmath>
#include <limits>
#include <utility>

#include "figures/chart_kit.h"
#include "figures/plane_points.h"
#include "figures/plane_request.h"
#include "figures/plane_vectors.h"

namespace qor::figures {

namespace {

// The smallest span a window gets, so that a single point still has a window around it.
constexpr double least_span = 1e-300;
// Half the span plus a margin of 8 % of it on each side.
constexpr double half_height_per_span = 0.58;

struct Extent {
    double lo = std::numeric_limits<double>::quiet_NaN();
    double hi = std::numeric_limits<double>::quiet_NaN();
};

// The smallest and largest entry, NaN entries ignored; NaN when there is no other.
Extent extent(std::span<const double> values) {
    Extent range;
    for (const double value : values) {
        range.lo = std::fmin(range.lo, value);
        range.hi = std::fmax(range.hi, value);
    }
    return range;
}

// An empty or unusable range gets a pad on each side: a tenth of its low end, or 1 at 0.
void widen_when_degenerate(double& lo, double& hi) {
    if (lo < hi && std::isfinite(hi - lo)) return;
    const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
}

}  // namespace

PlaneWindow equal_scale_window(std::span<const double> xs, std::span<const double> ys) {
    const Extent x = extent(xs);
    const Extent y = extent(ys);
    // fmax takes the other span when one is NaN.
    double span = std::fmax(x.hi - x.lo, y.hi - y.lo);
    if (std::isnan(span) || span < least_span) span = least_span;
    const double cx = (x.hi + x.lo) * 0.5;
    const double cy = (y.hi + y.lo) * 0.5;
    const double half_height = span * half_height_per_span;
    const double half_width = half_height * plot_width / plot_height;
    PlaneWindow window{cx - half_width, cx + half_width, cy - half_height, cy + half_height};
    widen_when_degenerate(window.xlo, window.xhi);
    widen_when_degenerate(window.ylo, window.yhi);
    return window;
}

std::optional<FigureContent> plane_figure(const FigureContext& context) {
    if (declares_edges(context)) return std::nullopt;
    PlaneRequest request = read_plane_request(context);
    if (request.matrix) return point_form(context, request, *request.matrix);
    return vector_form(context, std::move(request.vectors));
}

}  // namespace qor::figures
