#pragma once

// Two figures that show the computed values themselves as bars: the entries of one output
// whose value is an object of numbers, and the numeric outputs that share one unit. The
// planner asks for at least two bars first and, when it holds no figure at all, for one.

#include <cstddef>
#include <optional>

#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// One bar per entry of the first output whose value is an object of `min_count` to 30
// entries (not a complex number) with at least `min_count` finite numbers; none otherwise.
std::optional<FigureContent> values_bar_figure(const FigureContext& context, std::size_t min_count);

// One bar per numeric output of the largest group of outputs sharing a unit (at most 12);
// none when that group has fewer than `min_count` members.
std::optional<FigureContent> side_by_side_values(const FigureContext& context, std::size_t min_count);

}  // namespace qor::figures
