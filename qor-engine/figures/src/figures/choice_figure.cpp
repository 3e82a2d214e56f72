#include "figures/choice_figure.h"

namespace qor::figures {

std::optional<FigureContent> choice_figure(const FigureContext&, EvaluationBudget&, const coerce::InputEntry&) {
    return std::nullopt;
}

}  // namespace qor::figures
