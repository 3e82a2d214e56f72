/*
 * Renders line charts as SVG markup. The horizontal axis comes from the given x range, which may
 * be logarithmic or padded. The vertical axis comes from every present y value plus the marker's
 * y. Shaded runs of region labels are drawn first, then the axes, then the series paths and dots
 * clipped to the plot. A legend follows when there are two or more series, and the marked point
 * and its caption come last. When there are no y values, only the regions and axes are drawn.
 * selector_label names an output entry with a one-based index.
 */
#include "figures/line_chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "figures/axis_margins.h"
#include "figures/number_text.h"
#include "figures/xml_escape.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {
namespace {

// Marker captions and region labels are cut to this many characters; at an estimated 9 units
// a character, a caption is then never wider than the plot.
constexpr std::size_t caption_characters = 40;
constexpr double caption_character_width = 9.0;
// A series with at most this many points gets its dots even when they are not asked for.
constexpr std::size_t few_points = 12;
constexpr std::size_t max_dots = 64;
constexpr std::size_t max_region_legend_rows = 4;

AxisRecord choose_horizontal_axis(double lo, double hi, bool show_points, bool x_log) {
    // A log axis needs a positive, increasing range; otherwise the request falls back to linear.
    const bool log = x_log && lo > 0.0 && hi > lo;
    const bool pad = lo == hi || show_points;
    if (log) {
        if (pad) {
            // Log padding multiplies by 1.3 on each side: 10 to 1000 becomes about 7.69 to 1300.
            lo /= 1.3;
            hi *= 1.3;
        }
    } else {
        const AxisRange padded = pad ? axis_range_with_margins(lo, hi) : widened_range(lo, hi);
        lo = padded.lo;
        hi = padded.hi;
    }
    return horizontal_axis(lo, hi, log);
}

// The vertical axis for the values (never empty): logarithmic for positive data spanning more
// than three decades; otherwise linear, with far outliers trimmed when there are enough values.
AxisRecord choose_vertical_axis(const std::vector<double>& values, const std::optional<PointXY>& marker) {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    for (const double v : values) {
        // NaN values are skipped for the extremes, though they stay in the list that is sorted
        // below.
        if (std::isnan(v)) continue;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    // Example: values from 0.5 to 800 span a ratio of 1600, so the axis is logarithmic from about
    // 0.385 to 1040.
    if (min > 0.0 && max / min > 1000.0) return vertical_axis(min / 1.3, max * 1.3, true);

    double lo = min;
    double hi = max;
    if (values.size() >= 10) {
        std::vector<double> sorted = values;
        sort_floats_ascending(sorted);
        const std::size_t n = sorted.size();
        // The 10th and 90th percentiles by index: with 10 values, sorted[1] and sorted[9].
        const double p10 = sorted[n / 10];
        const double p90 = sorted[9 * n / 10];
        const double spread = p90 - p10;
        // Trimming example: p10 = 2, p90 = 10, spread 8, min 1 and max 500. Since 499 exceeds 64,
        // the range becomes 1 to 18, cutting off the outlier.
        if (p90 > p10 && max - min > 8.0 * spread) {
            lo = std::fmax(min, p10 - spread);  // a NaN bound keeps the data's own end
            hi = std::fmin(max, p90 + spread);
            if (marker) {  // the marked point always stays inside; a NaN marker changes nothing
                lo = std::fmin(lo, marker->y);
                hi = std::fmax(hi, marker->y);
            }
        }
    }
    const AxisRange padded = axis_range_with_margins(lo, hi);
    return vertical_axis(padded.lo, padded.hi, false);
}

// The shaded runs of equal region labels, then the legend of the first four labels in the
// lower left corner of the plot.
void draw_regions(std::string& body, std::span<const RegionMark> regions, const AxisRecord& x_axis) {
    // The views point into the regions' own labels and are valid for as long as regions is.
    std::vector<std::string_view> labels;  // distinct, in order of first appearance
    const auto label_index = [&labels](std::string_view label) {
        const auto found = std::find(labels.begin(), labels.end(), label);
        if (found != labels.end()) return static_cast<std::size_t>(found - labels.begin());
        labels.push_back(label);
        return labels.size() - 1;
    };
    const std::size_t n = regions.size();
    for (std::size_t i = 0; i < n;) {
        if (!regions[i].label) {
            ++i;
            continue;
        }
        const std::string& label = *regions[i].label;
        std::size_t j = i;
        while (j + 1 < n && regions[j + 1].label == label) ++j;
        // Run edges lie halfway to the neighbouring x, or at the region's own x at either end. For
        // x 0, 2, 4 labelled A, A, B, run A spans 0 to 3 and run B spans 3 to 4.
        const double left_x = i == 0 ? regions[i].x : (regions[i - 1].x + regions[i].x) / 2.0;
        const double right_x = j == n - 1 ? regions[j].x : (regions[j].x + regions[j + 1].x) / 2.0;
        double left = axis_pixel(x_axis, left_x);
        double right = axis_pixel(x_axis, right_x);
        if (left < plot_left) left = plot_left;  // a pixel that is not finite draws nothing
        if (right > plot_right) right = plot_right;
        // The index is assigned even when the run is too narrow to draw, so shading classes still
        // follow order of first appearance, as the legend does.
        const std::size_t index = label_index(label);
        if (right > left) {
            body += R"(<rect class=")";
            body += family_member(shading_classes, index);
            body += R"(" x=")";
            append_fixed_number(body, left, 1);
            body += R"(" y="44" width=")";
            append_fixed_number(body, right - left, 1);
            body += R"(" height="234"/>)";
        }
        i = j + 1;
    }
    const std::size_t rows = std::min(labels.size(), max_region_legend_rows);
    // The legend stacks upward to end at y 270: three rows sit at 238, 254 and 270.
    const double first_y = 270.0 - 16.0 * static_cast<double>(rows == 0 ? 0 : rows - 1);
    for (std::size_t m = 0; m < rows; ++m) {
        const double y = first_y + 16.0 * static_cast<double>(m);
        body += R"(<rect class=")";
        body += family_member(shading_classes, m);
        body += R"(" x="104" y=")";
        append_fixed_number(body, y - 9.0, 1);
        body += R"(" width="12" height="10"/><text class="qorp-lt" x="120" y=")";
        append_fixed_number(body, y, 1);
        body += R"(">)";
        body += xml_escape(text::truncate_text(labels[m], caption_characters));
        body += "</text>";
    }
}

void draw_series(std::string& body, const LineSeries& series, std::size_t k, const AxisRecord& x_axis,
                 const AxisRecord& y_axis, bool show_points) {
    const std::string d = path_data(series.points, x_axis, y_axis);
    if (!d.empty()) {
        body += R"(<path class=")";
        body += family_member(stroke_classes, k);
        body += R"(" d=")";
        body += d;
        body += R"("/>)";
    }
    const auto present = static_cast<std::size_t>(
        std::count_if(series.points.begin(), series.points.end(), [](const ChartPoint& p) { return p.has_value(); }));
    // Dots are drawn when they are asked for, or when the series has at most 12 present points.
    if (!show_points && present > few_points) return;
    std::size_t counted = 0;
    for (const ChartPoint& point : series.points) {
        if (!point) continue;
        // Counts present points whether or not a dot is drawn, so only the first 64 present points
        // are considered.
        if (counted++ == max_dots) break;
        // The negated test also skips NaN y values on a log axis.
        if (y_axis.log && !(point->y > 0.0)) continue;
        const double cx = axis_pixel(x_axis, point->x);
        const double cy = axis_pixel(y_axis, point->y);
        if (!std::isfinite(cx) || !std::isfinite(cy)) continue;  // like the line, never a dot off the map
        append_circle(body, family_member(dot_classes, k), cx, cy, "3");
    }
}

// The marked point and its caption, placed to the right of the point when it fits, else to
// its left, else centred on the plot.
void draw_marker(std::string& body, const PointXY& marker, std::string_view marker_text, const AxisRecord& x_axis,
                 const AxisRecord& y_axis) {
    const double px = axis_pixel(x_axis, marker.x);
    const double py = axis_pixel(y_axis, marker.y);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const std::string caption = text::truncate_text(marker_text, caption_characters);
    const double width = caption_character_width * static_cast<double>(text::code_point_count(caption));
    std::string_view anchor;
    double text_x;
    // The caption goes right of the point if it fits, else left of it, else centred near x 300 and
    // clamped so that its estimated width stays within the plot.
    if (px + 10.0 + width <= plot_right) {
        anchor = "start";
        text_x = px + 10.0;
    } else if (px - 10.0 - width >= plot_left) {
        anchor = "end";
        text_x = px - 10.0;
    } else {
        anchor = "middle";
        text_x = std::clamp(300.0, plot_left + width / 2.0, plot_right - width / 2.0);
    }
    const double text_y = py < 74.0 ? py + 22.0 : py - 10.0;  // below a marker near the top
    append_circle(body, "qorp-m", px, py, "6");
    body += R"(<text class="qorp-mt" x=")";
    append_fixed_number(body, text_x, 1);
    body += R"(" y=")";
    append_fixed_number(body, text_y, 1);
    body += R"(" text-anchor=")";
    body += anchor;
    body += R"(">)";
    body += xml_escape(caption);
    body += "</text>";
}

}  // namespace

std::string line_chart(std::span<const LineSeries> series, std::span<const RegionMark> regions, double x_lo,
                       double x_hi, std::string_view x_title, std::string_view y_title,
                       const std::optional<PointXY>& marker, std::string_view marker_text,
                       std::string_view headline, bool show_points, bool x_log) {
    const AxisRecord x_axis = choose_horizontal_axis(x_lo, x_hi, show_points, x_log);

    std::vector<double> values;
    for (const LineSeries& one : series) {
        for (const ChartPoint& point : one.points) {
            if (point) values.push_back(point->y);
        }
    }
    // Adding the marker's y keeps the marked point within the vertical axis.
    if (marker) values.push_back(marker->y);
    std::optional<AxisRecord> y_axis;
    // No points and no marker leave no vertical axis, and drawing then stops after the axes.
    if (!values.empty()) y_axis = choose_vertical_axis(values, marker);

    std::string body;
    body.reserve(4096);
    // Regions are drawn before the axes and lines so they lie beneath them.
    if (!regions.empty()) draw_regions(body, regions, x_axis);
    draw_axes(body, x_axis, y_axis, x_title, y_title, headline);
    if (!y_axis) return body;

    // Lines and dots are clipped to the plot rectangle from x 96 to 504 and y 44 to 278.
    body += R"svg(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)svg"
            R"svg(<g clip-path="url(#CLIPID)">)svg";
    for (std::size_t k = 0; k < series.size(); ++k) draw_series(body, series[k], k, x_axis, *y_axis, show_points);
    body += "</g>";

    if (series.size() >= 2) {
        std::vector<LegendEntry> entries;
        entries.reserve(series.size());
        for (std::size_t k = 0; k < series.size(); ++k) {
            entries.push_back({series[k].label, family_member(fill_classes, k)});
        }
        draw_legend(body, entries);
    }
    // On a log axis a marker at or below zero is not drawn; a NaN marker on a linear axis is
    // dropped inside draw_marker.
    if (marker && (!y_axis->log || marker->y > 0.0)) draw_marker(body, *marker, marker_text, x_axis, *y_axis);
    return body;
}

std::string selector_label(const OutputSelector& selector) {
    if (!selector.entry) return selector.name;
    std::string label = selector.name;
    label += '[';
    // One-based: entry 0 reads as "name[1]".
    label += std::to_string(*selector.entry + 1);
    label += ']';
    return label;
}

}  // namespace qor::figures
