/*
 * Writes the pieces every chart shares as SVG text, and chooses the values at which a varied input
 * is evaluated. axis_pixel maps a value to a pixel by a linear or base-10 scale, and nice_ticks
 * picks the tick values that draw_axes turns into grid lines and labels. draw_axes then appends
 * the frame, the titles and the headline, in that order. path_data turns points into move and line
 * commands, lifting the pen where a point cannot be drawn. sample_positions picks one spacing rule
 * by the variation's kind, then makes sure the entered value is among the positions. No state is
 * shared; each function appends to a body or returns a value.
 */
#include "figures/chart_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "figures/number_text.h"
#include "figures/variation.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/char_vec.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {
namespace {

// Fixed places of the kit outside the plot area.
constexpr double y_tick_label_drop = 5.0;  // the label's baseline below its grid line
// The middle of the plot across (96 + 408 / 2 = 300) and up it (44 + 234 / 2 = 161).
constexpr double x_title_x = 300.0;
constexpr double y_title_y = 161.0;
constexpr std::size_t x_title_characters = 62;
constexpr std::size_t y_title_characters = 34;
constexpr double legend_right = plot_right;
constexpr std::size_t legend_entries = 4;
constexpr std::size_t legend_label_characters = 22;
constexpr std::size_t max_ticks = 12;
constexpr std::size_t max_explicit_positions = 64;
// A line that changes sign with a jump larger than this (0.6 of the plot height) is an
// asymptote, not a slope: the path moves there instead of drawing across the plot.
constexpr double sign_change_jump = 140.4;

// A double to a 32-bit whole number the way a saturating cast does: NaN gives 0.
std::int64_t saturating_int32(double value) {
    // Used on log10 of the axis ends: log10 of 0 is minus infinity and clamps to the int32
    // minimum; a negative end gives NaN and so 0.
    if (std::isnan(value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

// A double to a count the way a saturating cast does: NaN and negatives give 0.
std::uint64_t saturating_count(double value) {
    // The negated comparison also catches NaN.
    if (!(value > 0.0)) return 0;
    // 2^64 - 1 as a double rounds up to 2^64, so any value this large would overflow the cast.
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::vector<double> linear_ticks(const AxisRecord& axis) {
    const double span = axis.hi - axis.lo;
    // A degenerate or non-finite span gets one tick at lo.
    if (!(std::isfinite(span) && span > 0.0)) return {axis.lo};
    const double raw = span / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    // For 0 to 37: raw 7.4, magnitude 1, ratio 7.4, so the step is 10 and the ticks are 0, 10, 20,
    // 30. For 0 to 1: raw 0.2, magnitude 0.1, ratio 2, so the step is 0.2.
    const double factor = ratio < 1.5 ? 1.0 : ratio < 3.0 ? 2.0 : ratio < 7.0 ? 5.0 : 10.0;
    const double step = magnitude * factor;
    // A hair above hi, so a last tick that rounding pushes just past hi (1.0000000000000002 for 0
    // to 1) is still drawn.
    const double limit = axis.hi + step * 1e-9;
    std::vector<double> ticks;
    // Repeated addition, as the labels were always made; a tick that drifts to within a
    // billionth of a step of zero is zero, so it is labelled "0".
    for (double t = std::ceil(axis.lo / step) * step; t <= limit && ticks.size() < max_ticks; t += step)
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

std::vector<double> logarithmic_ticks(const AxisRecord& axis) {
    const std::int64_t first = saturating_int32(std::ceil(std::log10(axis.lo)));
    const std::int64_t last = saturating_int32(std::floor(std::log10(axis.hi)));
    const std::int64_t decades = std::max<std::int64_t>(last - first + 1, 1);
    // For 1 to 1e8: decades 0 to 8 make 9, and the stride is (9 + 5) / 6 = 2, giving 1, 100, 1e4,
    // 1e6, 1e8.
    const std::int64_t stride = std::max<std::int64_t>((decades + 5) / 6, 1);
    std::vector<double> ticks;
    // For 2 to 8, first is 1 and last is 0, so no power of ten is drawn and the middle tick is 2 *
    // sqrt(4) = 4.
    if (last >= first)
        for (std::int64_t k = first; k <= last; k += stride) ticks.push_back(std::pow(10.0, double(k)));
    // No power of ten inside the range: one tick at its geometric middle.
    if (ticks.empty()) ticks.push_back(axis.lo * std::sqrt(axis.hi / axis.lo));
    return ticks;
}

// Rule 1 of the positions: the explicit ones, finite only.
std::vector<double> explicit_positions(const std::vector<double>& points) {
    std::vector<double> positions;
    for (const double point : points) {
        // Non-finite points are skipped without counting toward the 64 kept.
        if (positions.size() == max_explicit_positions) break;
        if (std::isfinite(point)) positions.push_back(point);
    }
    return positions;
}

std::vector<double> step_positions(const Variation& candidate, VariationRange range, std::size_t count) {
    // Count 10 gives half 5, so eleven steps centred on the value, each kept only inside the
    // range. Half is capped at 8 (17 positions), and a count below 2 still gives three.
    const std::int64_t half = count >= 2 ? std::int64_t(std::min<std::size_t>(count / 2, 8)) : 1;
    std::vector<double> positions;
    for (std::int64_t k = -half; k <= half; ++k) {
        const double position = candidate.value + double(k) * candidate.step;
        if (range.lo <= position && position <= range.hi) positions.push_back(position);
    }
    return positions;
}

std::vector<double> whole_number_positions(VariationRange range, std::size_t count) {
    const std::uint64_t whole_span = saturating_count(std::trunc(range.hi - range.lo));
    const std::uint64_t n = whole_span == std::numeric_limits<std::uint64_t>::max() ? whole_span : whole_span + 1;
    // Range 0 to 10 with count 4: n is 11 and the stride is ceil(11 / 4) = 3, giving 0, 3, 6, 9. A
    // count of 0 makes the stride n, so only lo is kept.
    const std::uint64_t stride = count == 0 ? n : std::max<std::uint64_t>(n / count + (n % count != 0), 1);
    std::vector<double> positions;
    for (std::uint64_t i = 0;; i += stride) {
        positions.push_back(range.lo + double(i));
        // Comparing with n - i rather than adding to i means i never wraps; in the example the
        // loop stops at 9 because 3 >= 11 - 9.
        if (stride >= n - i) break;
    }
    return positions;
}

std::vector<double> spread_positions(const Variation& candidate, VariationRange range, std::size_t count) {
    // At least one division, so a count of 1 gives lo alone rather than dividing by zero. Count 5
    // over 1 to 10000, logarithmic, gives 1, 10, 100, 1000, 10000; over 0 to 8, linear, 0, 2, 4,
    // 6, 8.
    const double divisions = double(std::max<std::size_t>(count, 2) - 1);
    const bool logarithmic = candidate.logarithmic && range.lo > 0.0;
    std::vector<double> positions;
    positions.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        positions.push_back(logarithmic ? range.lo * std::pow(range.hi / range.lo, double(i) / divisions)
                                        : range.lo + double(i) * (range.hi - range.lo) / divisions);
    }
    return positions;
}

bool holds_entered_value(const std::vector<double>& positions, double value) {
    // Relative to the value (1e-9 for 1000), with a floor so an entered 0 still matches a position
    // within 1e-312 of it.
    const double tolerance = std::fmax(std::fabs(value), 1e-300) * 1e-12;
    return std::ranges::any_of(positions, [&](double p) { return std::fabs(p - value) <= tolerance; });
}

void append_x_tick(std::string& body, double pixel, std::string_view label) {
    // The grid line runs from the plot's top (44) to its bottom (278); the label is centred below
    // it at 298.
    body += R"(<line class="qorp-g" x1=")";
    append_fixed_number(body, pixel, 1);
    body += R"(" y1="44" x2=")";
    append_fixed_number(body, pixel, 1);
    body += R"(" y2="278"/><text class="qorp-t" x=")";
    append_fixed_number(body, pixel, 1);
    body += R"(" y="298" text-anchor="middle">)";
    body += label;
    body += "</text>";
}

void append_y_tick(std::string& body, double pixel, std::string_view label) {
    // The grid line runs across the plot from 96 to 504; the label ends at x 90, left of the plot.
    body += R"(<line class="qorp-g" x1="96" y1=")";
    append_fixed_number(body, pixel, 1);
    body += R"(" x2="504" y2=")";
    append_fixed_number(body, pixel, 1);
    body += R"("/><text class="qorp-t" x="90" y=")";
    append_fixed_number(body, pixel + y_tick_label_drop, 1);
    body += R"(" text-anchor="end">)";
    body += label;
    body += "</text>";
}

}  // namespace

double axis_pixel(const AxisRecord& axis, double value) noexcept {
    // On an axis from 1 to 100 across 96 to 504, the value 10 lies half the logarithmic span in,
    // at 300. On the vertical axis from 0 to 10, the value 5 lies at 278 + 0.5 * (44 - 278) = 161.
    if (axis.log) {
        const double low = std::log10(axis.lo);
        return axis.pixel_lo +
               (std::log10(value) - low) / (std::log10(axis.hi) - low) * (axis.pixel_hi - axis.pixel_lo);
    }
    return axis.pixel_lo + (value - axis.lo) / (axis.hi - axis.lo) * (axis.pixel_hi - axis.pixel_lo);
}

std::vector<double> nice_ticks(const AxisRecord& axis) {
    return axis.log ? logarithmic_ticks(axis) : linear_ticks(axis);
}

std::string tick_label(double value) { return xml_escape(num::format_significant(value, 4)); }

void draw_axes(std::string& body, const std::optional<AxisRecord>& x_axis, const std::optional<AxisRecord>& y_axis,
               std::string_view x_title, std::string_view y_title, std::string_view headline) {
    // Grid lines come before the frame, so the frame, appended later, is painted over them.
    if (x_axis)
        for (const double tick : nice_ticks(*x_axis)) append_x_tick(body, axis_pixel(*x_axis, tick), tick_label(tick));
    if (y_axis)
        for (const double tick : nice_ticks(*y_axis)) append_y_tick(body, axis_pixel(*y_axis, tick), tick_label(tick));
    body += R"(<rect class="qorp-f" x="96" y="44" width="408" height="234"/>)";
    if (!x_title.empty()) {
        body += R"(<text class="qorp-l" x=")";
        append_fixed_number(body, x_title_x, 1);
        body += R"(" y="326" text-anchor="middle">)";
        body += xml_escape(text::truncate_text(x_title, x_title_characters));
        body += "</text>";
    }
    if (!y_title.empty()) {
        body += R"(<text class="qorp-l" transform="translate(16,)";
        append_fixed_number(body, y_title_y, 1);
        // The "svg" delimiter is needed because the text holds )", which would end a plain raw
        // string.
        body += R"svg() rotate(-90)" text-anchor="middle">)svg";
        body += xml_escape(text::truncate_text(y_title, y_title_characters));
        body += "</text>";
    }
    draw_headline(body, headline);
}

void draw_headline(std::string& body, std::string_view text) {
    if (text.empty()) return;
    body += R"(<text class="qorp-mt" x="96" y="20">)";
    body += xml_escape(text);
    body += "</text>";
}

void draw_legend(std::string& body, std::span<const LegendEntry> entries) {
    double x = legend_right;
    std::size_t drawn = 0;
    // Placed leftwards from the last entry, so the row reads in list order and ends at the
    // plot's right edge.
    for (auto entry = entries.rbegin(); entry != entries.rend() && drawn < legend_entries; ++entry) {
        // Entries without a label neither draw nor count toward the four.
        if (entry->label.empty()) continue;
        const std::string label = text::truncate_text(entry->label, legend_label_characters);
        // Each code point is reckoned 7 units wide, plus 22 for the 12-unit swatch and the gaps; a
        // 10-character label moves x left by 92.
        x -= double(text::code_point_count(label)) * 7.0 + 22.0;
        body += R"(<rect class=")";
        body += entry->css_class;
        body += R"(" x=")";
        append_fixed_number(body, x, 1);
        body += R"(" y="28" width="12" height="10"/><text class="qorp-lt" x=")";
        append_fixed_number(body, x + 16.0, 1);
        body += R"(" y="37">)";
        body += xml_escape(label);
        body += "</text>";
        ++drawn;
    }
}

// Insertion for short lists and for lists holding a NaN (with which less-than is no strict
// weak order, so the library sort may not be given it); merging otherwise.
void sort_floats_ascending(std::vector<double>& values) {
    constexpr std::size_t short_list = 20;
    if (values.size() > short_list && std::ranges::none_of(values, [](double v) { return std::isnan(v); })) {
        std::stable_sort(values.begin(), values.end(), [](double a, double b) { return a < b; });
        return;
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double moving = values[i];
        std::size_t j = i;
        // moving < x is false whenever either side is NaN, so a NaN never moves past a neighbour
        // and neighbours never move past it.
        for (; j > 0 && moving < values[j - 1]; --j) values[j] = values[j - 1];
        values[j] = moving;
    }
}

void append_circle(std::string& body, std::string_view css_class, double cx, double cy, std::string_view radius) {
    body += R"(<circle class=")";
    body += css_class;
    body += R"(" cx=")";
    append_fixed_number(body, cx, 1);
    body += R"(" cy=")";
    append_fixed_number(body, cy, 1);
    body += R"(" r=")";
    body += radius;
    body += R"("/>)";
}

std::string path_data(std::span<const ChartPoint> points, const AxisRecord& x_axis, const AxisRecord& y_axis) {
    struct Drawn {
        double y;
        double pixel_y;
    };
    std::string data;
    std::optional<Drawn> previous;  // kept across gaps
    bool pen_up = true;
    for (const ChartPoint& point : points) {
        // An absent point, or one not above zero on a logarithmic axis, has no pixel.
        const bool on_axes = point && (!x_axis.log || point->x > 0.0) && (!y_axis.log || point->y > 0.0);
        const double pixel_x = on_axes ? axis_pixel(x_axis, point->x) : 0.0;
        const double pixel_y = on_axes ? axis_pixel(y_axis, point->y) : 0.0;
        if (!on_axes || !std::isfinite(pixel_x) || !std::isfinite(pixel_y)) {
            pen_up = true;
            continue;
        }
        // The product is negative only for a strict change of sign, so touching zero never counts.
        // Because previous survives gaps, the jump is judged against the last point drawn.
        const bool jumps = previous && previous->y * point->y < 0.0 &&
                           std::fabs(pixel_y - previous->pixel_y) > sign_change_jump;
        // The first point drawn after a gap, or after a jump, moves instead of drawing.
        data += pen_up || jumps ? 'M' : 'L';
        append_fixed_number(data, pixel_x, 1);
        data += ',';
        append_fixed_number(data, pixel_y, 1);
        data += ' ';
        pen_up = false;
        previous = Drawn{point->y, pixel_y};
    }
    if (!data.empty()) data.pop_back();  // the blank after the last pair
    return data;
}

std::string keep_text_end(std::string_view text, std::size_t n) {
    const std::vector<char32_t> characters = text::to_char_vec(text);
    if (characters.size() <= n) return std::string(text);
    // "abcdefgh" with n 5 keeps 3 and gives "..fgh"; n below 2 gives "..". Lengths count code
    // points, not bytes.
    const std::size_t kept = n >= 2 ? n - 2 : 0;
    return ".." + text::from_char_vec(std::span(characters).last(kept));
}

std::vector<double> sample_positions(const Variation& candidate, std::size_t count) {
    const VariationRange range = variation_range(candidate);
    // Explicit points win over a fixed step, which wins over whole numbers; even or logarithmic
    // spacing is the fallback.
    std::vector<double> positions = candidate.sample_points ? explicit_positions(*candidate.sample_points)
                                    : candidate.fixed_step  ? step_positions(candidate, range, count)
                                    : candidate.whole_number ? whole_number_positions(range, count)
                                                             : spread_positions(candidate, range, count);
    // When the entered value is already present, the list is returned as built, so explicit points
    // keep their given order unsorted.
    if (holds_entered_value(positions, candidate.value)) return positions;
    positions.push_back(candidate.value);
    sort_floats_ascending(positions);
    return positions;
}

}  // namespace qor::figures
