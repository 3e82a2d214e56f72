#include "figures/figure_candidates.h"

namespace qor::figures {

std::vector<Variation> figure_candidates(const FigureContext&, EvaluationBudget&) { return {}; }

}  // namespace qor::figures
