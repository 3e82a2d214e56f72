#pragma once

// Values per category as vertical bars: one bar per group side by side in each category's
// slot, value labels when there are few bars, category labels below the plot, a vertical
// axis that always holds zero (or a logarithmic one for values spanning many decades) and a
// legend of the groups when there are two or more.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::figures {

// One group of bars. `values` holds one entry per category, by position; an absent entry,
// or a list shorter than the categories, leaves that category without this group's bar.
struct BarGroup {
    std::string label;  // shown in the legend when there are two or more groups
    std::vector<std::optional<double>> values;
};

// The body of the chart; empty when there is no category or no present value. With exactly
// one group, a non-empty `highlighted` list (category indices) draws those bars in the first
// fill and every other bar in the fourth.
std::string bar_chart(std::span<const std::string> categories, std::span<const BarGroup> groups,
                      std::span<const std::size_t> highlighted, std::string_view x_title,
                      std::string_view y_title, std::string_view headline);

// The chart of one group of bars.
std::string single_series_bar_chart(std::span<const std::string> categories, const BarGroup& series,
                                    std::span<const std::size_t> highlighted, std::string_view x_title,
                                    std::string_view y_title, std::string_view headline);

}  // namespace qor::figures
