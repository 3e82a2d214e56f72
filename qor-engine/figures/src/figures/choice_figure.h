#pragma once

// The headline for every choice of a boolean or choice input, as bars: the entered choice is
// the answer already held, every other choice costs one evaluation.

#include <optional>

#include "coerce/input_value.h"
#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// The figure for `input`, one of the request's inputs; none when it is not a boolean or a
// choice of 2 to 12 choices, the budget cannot pay for the other choices, or the headline
// does not change between the choices answered.
std::optional<FigureContent> choice_figure(const FigureContext& context, EvaluationBudget& budget,
                                           const coerce::InputEntry& input);

}  // namespace qor::figures
