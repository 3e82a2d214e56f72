/*
 * Renders the SVG body of a bar chart as text. bar_chart scans all groups for the finite value
 * range, builds the vertical axis with value_axis and draws the axes. It then places, in each
 * category slot, one rect per group side by side, optional value labels and a thinned category
 * label, and finally a legend when there are two or more groups. bar_class picks fills and
 * switches to highlight colours only for a single group. single_series_bar_chart passes its one
 * group as a one-element span.
 */
#include "figures/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/chart_kit.h"
#include "figures/number_text.h"
#include "figures/xml_escape.h"
#include "num/float_text.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

// Values spanning more than this ratio get a logarithmic axis; bar heights compare worse
// than those of lines, so the threshold sits higher than the line chart's.
constexpr double log_ratio = 10'000.0;
// Caps the bar width so that a few categories do not produce slabs.
constexpr double widest_bar = 60.0;
constexpr double highest_label = 55.0;  // a value label never rises above this baseline
// Roughly the most category labels drawn; label_stride thins the rest.
constexpr std::size_t labelled_categories = 14;
// Value labels appear only while groups × categories stays at or below this.
constexpr std::size_t most_labelled_bars = 16;

// A group shorter than the category list has no value for the later categories.
std::optional<double> value_at(const BarGroup& group, std::size_t index) {
    return index < group.values.size() ? group.values[index] : std::nullopt;
}

// The vertical axis from the values' range: zero always inside on a linear axis, padded so
// that every axis has hi above lo. Values that are not finite cannot be placed and do not
// stretch the range.
AxisRecord value_axis(double min, double max) {
    // A log axis only when every finite value is positive and the values span more than log_ratio.
    // The 1.3 factors leave room at both ends; for example, 0.5..10000 (ratio 20000) gives an axis
    // of about 0.385..13000.
    if (min > 0 && max / min > log_ratio) return vertical_axis(min / 1.3, max * 1.3, true);
    // Including zero makes every bar grow from the zero line.
    double lo = std::min(min, 0.0);
    double hi = std::max(max, 0.0);
    // Since zero lies inside, hi equals lo only when every value is zero, which gives -1..1. The
    // other branch handles a span that overflows.
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    // Example: values 0..100 get a margin of 6, so the axis runs -6..106.
    const double margin = 0.06 * (hi - lo);
    return vertical_axis(lo - margin, hi + margin);
}

std::string_view bar_class(std::size_t group, std::size_t category, std::size_t group_count,
                           std::span<const std::size_t> highlighted) {
    // With one group and a highlight list, marked categories take fill 0 and the rest fill 3.
    // Otherwise each group takes its own member of the fill family.
    if (group_count == 1 && !highlighted.empty()) {
        const bool marked = std::find(highlighted.begin(), highlighted.end(), category) != highlighted.end();
        return marked ? fill_classes[0] : fill_classes[3];
    }
    return family_member(fill_classes, group);
}

}  // namespace

std::string bar_chart(std::span<const std::string> categories, std::span<const BarGroup> groups,
                      std::span<const std::size_t> highlighted, std::string_view x_title,
                      std::string_view y_title, std::string_view headline) {
    const std::size_t n = categories.size();
    bool any_value = false;
    // Starting at opposite infinities lets the first finite value set both ends. min > max after
    // the loop means no value was finite.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    for (const BarGroup& group : groups) {
        for (const std::optional<double>& value : group.values) {
            if (!value) continue;
            any_value = true;
            // A non-finite value still counts as present, yet it does not stretch the range.
            if (!std::isfinite(*value)) continue;
            min = std::min(min, *value);
            max = std::max(max, *value);
        }
    }
    if (n == 0 || !any_value) return {};
    if (min > max) min = max = 0.0;  // no finite value: an axis around zero, no bars

    const AxisRecord axis = value_axis(min, max);
    std::string body;
    draw_axes(body, std::nullopt, axis, x_title, y_title, headline);

    const std::size_t group_count = std::max<std::size_t>(groups.size(), 1);
    const double slot = plot_width / static_cast<double>(n);
    // Groups share 78 % of the slot. For example, a slot of 50 with 2 groups gives bars 19.5 wide,
    // never more than widest_bar.
    const double bar_width = std::min(0.78 * slot / static_cast<double>(group_count), widest_bar);
    // Zero has no position on a log axis, so bars there rise from the plot bottom.
    const double base = axis.log ? plot_bottom : axis_pixel(axis, 0.0);
    // Ceiling of n / 14: 30 categories give a stride of 3, labelling categories 0, 3, …, 27, which
    // is 10 labels.
    const std::size_t label_stride = std::max<std::size_t>((n + labelled_categories - 1) / labelled_categories, 1);
    const std::size_t label_characters = n <= 8 ? 12 : 6;
    const bool value_labels = group_count * n <= most_labelled_bars;
    // Every rect shares one width text, one unit narrower than the bar's share so neighbours leave
    // a gap, and never below 1.
    const std::string width_text = fixed_number_text(std::max(bar_width - 1, 1.0), 1);

    for (std::size_t i = 0; i < n; ++i) {
        const double centre = plot_left + (static_cast<double>(i) + 0.5) * slot;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::optional<double> value = value_at(groups[g], i);
            // Non-positive values cannot be placed on a log axis and are skipped.
            if (!value || (axis.log && !(*value > 0))) continue;
            const double pixel = axis_pixel(axis, *value);
            if (!std::isfinite(pixel) || !std::isfinite(base)) continue;  // cannot be placed
            // The group's bars are centred on the slot, with group g offset by g widths. Example:
            // centre 100 with 2 bars 20 wide puts group 0 at 80 and group 1 at 100.
            const double x = centre - static_cast<double>(group_count) * bar_width / 2 + static_cast<double>(g) * bar_width;
            // Negative values hang below the zero line, so the rect starts at the smaller y of
            // pixel and base.
            const double top = std::min(pixel, base);
            const double height = std::fabs(base - pixel);
            body += "<rect class=\"";
            body += bar_class(g, i, groups.size(), highlighted);
            body += "\" x=\"";
            append_fixed_number(body, x, 1);
            body += "\" y=\"";
            append_fixed_number(body, top, 1);
            body += "\" width=\"";
            body += width_text;
            body += "\" height=\"";
            // A minimum height of 0.5 keeps a zero value visible as a thin line.
            append_fixed_number(body, std::max(height, 0.5), 1);
            body += "\"/>";
            if (value_labels) {
                const bool above = *value >= 0 || axis.log;
                // Labels sit 4 above bars drawn upward and 13 below negative ones, but never above
                // y = highest_label.
                const double label_y = std::max(above ? top - 4 : top + height + 13, highest_label);
                body += "<text class=\"qorp-bt\" x=\"";
                append_fixed_number(body, x + bar_width / 2, 1);
                body += "\" y=\"";
                append_fixed_number(body, label_y, 1);
                body += "\" text-anchor=\"middle\">";
                body += xml_escape(num::format_significant(*value, 4));
                body += "</text>";
            }
        }
        // Only every label_stride-th category gets its name, on a fixed baseline under the plot.
        if (i % label_stride == 0) {
            body += "<text class=\"qorp-t\" x=\"";
            append_fixed_number(body, centre, 1);
            body += "\" y=\"298\" text-anchor=\"middle\">";
            body += xml_escape(text::truncate_text(categories[i], label_characters));
            body += "</text>";
        }
    }

    if (groups.size() >= 2) {
        std::vector<LegendEntry> entries;
        entries.reserve(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) entries.push_back({groups[g].label, family_member(fill_classes, g)});
        draw_legend(body, entries);
    }
    return body;
}

std::string single_series_bar_chart(std::span<const std::string> categories, const BarGroup& series,
                                    std::span<const std::size_t> highlighted, std::string_view x_title,
                                    std::string_view y_title, std::string_view headline) {
    return bar_chart(categories, std::span(&series, 1), highlighted, x_title, y_title, headline);
}

}  // namespace qor::figures
