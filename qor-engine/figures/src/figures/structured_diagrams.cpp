#include "figures/structured_diagrams.h"

namespace qor::figures {

std::optional<FigureContent> truth_table_figure(EvaluationBudget&, const FigureContext&) { return std::nullopt; }

}  // namespace qor::figures
