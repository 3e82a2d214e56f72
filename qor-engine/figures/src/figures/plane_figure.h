#pragma once

// Points and vectors in the plane, on a window with one scale across and up so that angles
// and lengths look right: a two-column matrix input as a cloud of points, or the two-entry
// vectors among the inputs and answers as arrows from the origin.

#include <optional>
#include <span>

#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

struct PlaneWindow {
    double xlo = 0.0;
    double xhi = 0.0;
    double ylo = 0.0;
    double yhi = 0.0;
    friend bool operator==(const PlaneWindow&, const PlaneWindow&) = default;
};

// The window that centres the points (NaN coordinates ignored) with a margin on every side
// and the same scale on both axes of the plot area; a degenerate axis is widened.
PlaneWindow equal_scale_window(std::span<const double> xs, std::span<const double> ys);

// The point form or the vector form of the request; none when neither applies. Evaluates
// nothing.
std::optional<FigureContent> plane_figure(const FigureContext& context);

}  // namespace qor::figures
