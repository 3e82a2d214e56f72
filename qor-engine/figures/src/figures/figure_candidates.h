#pragma once

// Which inputs the figures vary. Every input that can be varied (a number, a whole number,
// an entry of a list or matrix, a whole number written inside a text) is tried at a few
// positions around its entered value through the request's budget; those the answer reacts
// to become the figures' candidates, the strongest reaction first.

#include <vector>

#include "figures/budget.h"
#include "figures/records.h"

namespace qor::figures {

// The candidates of the request whose inputs and answer `context` holds, strongest first;
// each with the outputs it plots and the text output it follows. Empty when no input can
// be varied, the answer reacts to none, or the budget is spent.
std::vector<Variation> figure_candidates(const FigureContext& context, EvaluationBudget& budget);

}  // namespace qor::figures
