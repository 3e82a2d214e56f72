#pragma once

// The two-input grid: how a categorical answer (yes or no, or a short text such as a
// decision) changes when two inputs vary together around the entered values. One coloured
// cell per answered combination, one colour per distinct answer, the entered point ringed.
// Every cell is one budgeted solve; the grid decides after evaluating whether it is worth
// drawing.

#include <cstdint>
#include <optional>

#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// The number of samples on each side of the grid for `remaining` evaluations: 5 to 11, or 0
// when too few remain for a 5 x 5 grid.
std::size_t grid_side(std::uint64_t remaining) noexcept;

// The grid of the output that `horizontal` names, over the horizontal and the vertical
// varied inputs; none when the budget is too small, the answers hold fewer than two or more
// than four distinct categories, or fewer than eight cells are answered.
std::optional<FigureContent> grid_figure(EvaluationBudget& budget, const FigureContext& context,
                                         const Variation& horizontal, const Variation& vertical);

}  // namespace qor::figures
