#include "figures/structured_diagrams.h"

namespace qor::figures {


std::vector<FigureContent> genotype_figure(EvaluationBudget&, const FigureContext&) { return {}; }

std::optional<FigureContent> graph_figure(const FigureContext&) { return std::nullopt; }

std::optional<FigureContent> roots_figure(EvaluationBudget&, const FigureContext&, const Variation*) {
    return std::nullopt;
}

}  // namespace qor::figures
