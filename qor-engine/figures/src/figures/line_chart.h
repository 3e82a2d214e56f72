#pragma once

// One or more series drawn as lines over shared axes, with optional shaded stretches of the
// horizontal axis, dots on the points, a legend of the series and one marked point with its
// caption. The sweep plot, the series figure and the plot of a value over the prefixes of a
// text all draw through it. The chart picks its own vertical range from the data: degenerate
// ranges are padded, data spanning more than three decades goes on a logarithmic axis, and
// a few far outliers are left beyond the edge instead of squashing everything else.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/records.h"

namespace qor::figures {

// One series; its label names it in the legend (an empty label takes no place there).
struct LineSeries {
    std::string label;
    std::vector<ChartPoint> points;  // an absent point is a gap in the line
};

// One entry of the shading list, in ascending x: the region its position belongs to, if any.
struct RegionMark {
    double x = 0.0;
    std::optional<std::string> label;
};

// The body of the chart; never fails. `x_lo` and `x_hi` are the horizontal range asked for;
// the horizontal axis is logarithmic only when `x_log` is set and 0 < x_lo < x_hi. With
// `show_points` every series gets its dots and the horizontal range is padded; otherwise a
// series gets dots only when it has at most 12 points.
std::string line_chart(std::span<const LineSeries> series, std::span<const RegionMark> regions, double x_lo,
                       double x_hi, std::string_view x_title, std::string_view y_title,
                       const std::optional<PointXY>& marker, std::string_view marker_text,
                       std::string_view headline, bool show_points, bool x_log);

// The short name of what a selector shows: the output's name, or "name[k]" with the entry
// counted from 1.
std::string selector_label(const OutputSelector& selector);

}  // namespace qor::figures
