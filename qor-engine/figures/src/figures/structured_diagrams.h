#pragma once

// Diagrams of structured inputs and answers: truth tables of texts of truth values, genotype
// crosses, networks of edges, and complex roots. Each draws only when the request has such
// inputs or answers; the procedures this program carries have none, so for them each gives no
// figure and spends nothing.

#include <optional>
#include <vector>

#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

std::optional<FigureContent> truth_table_figure(EvaluationBudget& budget, const FigureContext& context);

std::vector<FigureContent> genotype_figure(EvaluationBudget& budget, const FigureContext& context);

std::optional<FigureContent> graph_figure(const FigureContext& context);

// `top` is the strongest candidate of the request, when there is one.
std::optional<FigureContent> roots_figure(EvaluationBudget& budget, const FigureContext& context, const Variation* top);

}  // namespace qor::figures
