#pragma once

// The figure the planner tries first: the plotted outputs as one varied input (or one entry
// of a list or matrix input) runs over a range around the value the user entered, every
// other input as entered. Each position is solved again through the request's budget;
// positions the inputs admit no answer at are gaps, positions that would take too long are
// left out and counted, the entered point is marked, and a short text output that changes
// along the sweep shades the stretches of the range where it holds each value.

#include <cstddef>
#include <optional>

#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// The sweep of `candidate` with about `sample_count` positions (the planner asks for at most
// 41), charged to `budget`; nothing when the sweep shows nothing worth drawing: no plotted
// output and no followed text, too few answered positions, or outputs that stay the same
// with no text that changes.
std::optional<FigureContent> sweep_plot(EvaluationBudget& budget, const FigureContext& context,
                                        const Variation& candidate, std::size_t sample_count);

}  // namespace qor::figures
