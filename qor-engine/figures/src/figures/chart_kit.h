#pragma once

// What every chart shares: the one plot area of the 520 x 340 document, axes with their
// mapping from values to pixels, ticks and their labels, the headline, the legend row, the
// path data of lines with gaps, long labels cut at their start, and the positions at which a
// varied input is evaluated. Every drawing operation appends SVG elements in the figure
// stylesheet's classes to a body; write_svg makes the document. Nothing here fails: bad
// numbers lift the pen or draw less.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

// The plot area, in user units of the view box; y grows downwards.
inline constexpr double plot_left = 96.0;
inline constexpr double plot_right = 504.0;
inline constexpr double plot_top = 44.0;
inline constexpr double plot_bottom = 278.0;
inline constexpr double plot_width = plot_right - plot_left;   // 408
inline constexpr double plot_height = plot_bottom - plot_top;  // 234

// One axis: the values at its two ends and the pixels where they lie.
struct AxisRecord {
    double lo = 0.0;
    double hi = 1.0;
    double pixel_lo = plot_left;
    double pixel_hi = plot_right;
    bool log = false;  // base-10 spacing
    friend bool operator==(const AxisRecord&, const AxisRecord&) = default;
};

// The horizontal axis across the plot area (lo at the left) and the vertical one up it (lo at
// the bottom).
constexpr AxisRecord horizontal_axis(double lo, double hi, bool log = false) {
    return {lo, hi, plot_left, plot_right, log};
}
constexpr AxisRecord vertical_axis(double lo, double hi, bool log = false) {
    return {lo, hi, plot_bottom, plot_top, log};
}

// The pixel of `value` on the axis. Not clamped: values outside [lo, hi] land outside the
// plot; a degenerate axis, or a value that is not positive on a logarithmic one, gives a
// pixel that is not finite.
double axis_pixel(const AxisRecord& axis, double value) noexcept;

// One sample of a plotted line; an absent point is a gap.
struct PointXY {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PointXY&, const PointXY&) = default;
};
using ChartPoint = std::optional<PointXY>;

// One entry of a legend row: its label and the stylesheet class of its swatch.
struct LegendEntry {
    std::string label;
    std::string_view css_class;  // a class name of the stylesheet (static text)
};

// The four-member class families: item k of a series, bar group or region list takes
// member k modulo 4.
inline constexpr std::array<std::string_view, 4> stroke_classes = {"qorp-c", "qorp-c2", "qorp-c3", "qorp-c4"};
inline constexpr std::array<std::string_view, 4> dot_classes = {"qorp-d", "qorp-d2", "qorp-d3", "qorp-d4"};
inline constexpr std::array<std::string_view, 4> fill_classes = {"qorp-b", "qorp-b2", "qorp-b3", "qorp-b4"};
inline constexpr std::array<std::string_view, 4> shading_classes = {"qorp-s", "qorp-s2", "qorp-s3", "qorp-s4"};
constexpr std::string_view family_member(const std::array<std::string_view, 4>& family, std::size_t k) {
    return family[k % family.size()];
}

// The tick values of the axis, ascending, at most 12: steps of 1, 2 or 5 times a power of
// ten on a linear axis, powers of ten (at most six decades labelled) on a logarithmic one.
std::vector<double> nice_ticks(const AxisRecord& axis);

// The label of a tick value: 4 significant digits, escaped.
std::string tick_label(double value);

// Grid lines and tick labels of each present axis, the plot frame, each non-empty axis title
// (cut to 62 characters across, 34 up) and the headline.
void draw_axes(std::string& body, const std::optional<AxisRecord>& x_axis, const std::optional<AxisRecord>& y_axis,
               std::string_view x_title, std::string_view y_title, std::string_view headline);

// A circle of the given class at (cx, cy), its centre written with one decimal and its
// radius as given ("3.5").
void append_circle(std::string& body, std::string_view css_class, double cx, double cy, std::string_view radius);

// The headline above the plot, escaped and not cut; nothing for an empty text.
void draw_headline(std::string& body, std::string_view text);

// The legend row, ending at the right edge of the plot: the last four entries with a label,
// in list order, each label cut to 22 characters.
void draw_legend(std::string& body, std::span<const LegendEntry> entries);

// The "d" attribute of a path through the points ("M96.0,278.0 L300.0,161.0"). A gap, a
// point that is not positive on a logarithmic axis or a pixel that is not finite lifts the
// pen; so does a change of sign with a jump of more than 0.6 of the plot height. Empty when
// no point can be drawn.
std::string path_data(std::span<const ChartPoint> points, const AxisRecord& x_axis, const AxisRecord& y_axis);

// The text when it has at most `n` characters, else ".." and its last n - 2 characters
// (n at least 2).
std::string keep_text_end(std::string_view text, std::size_t n);

// Ascending by plain less-than and stable; a NaN stays where the comparisons leave it.
void sort_floats_ascending(std::vector<double>& values);

// The positions at which to evaluate the varied input, `count` of them by the variation's
// own kind (its explicit points, its fixed step, whole numbers, logarithmic or even spacing
// over variation_range), always with the entered value among them: when the entered value
// had to be added, the list is sorted ascending.
std::vector<double> sample_positions(const Variation& candidate, std::size_t count);

}  // namespace qor::figures
