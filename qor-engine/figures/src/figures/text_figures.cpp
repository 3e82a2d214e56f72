/*
 * Each of the three text figures here returns no figure and evaluates nothing, whatever the
 * context holds.
 */
#include "figures/text_figures.h"

namespace qor::figures {

std::optional<FigureContent> matrix_output_heat_map(const FigureContext&) { return std::nullopt; }

std::optional<FigureContent> letter_shift_figure(const FigureContext&) { return std::nullopt; }

std::optional<FigureContent> prefix_figure(const FigureContext&, EvaluationBudget&) { return std::nullopt; }

}  // namespace qor::figures
