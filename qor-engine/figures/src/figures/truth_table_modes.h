#pragma once

// The two ways the truth-table figure tabulates a procedure: over the values written in an
// assignment list, or over the variables of the formulas written in text inputs. Each decides
// whether it can draw, spends its evaluations and writes title, body and caption.

#include <optional>
#include <span>
#include <vector>

#include "figures/boolean_texts.h"
#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"
#include "figures/truth_table_pieces.h"

namespace qor::figures {

// Up to this many variables the figure is a table; with five or six a Karnaugh map.
inline constexpr std::size_t most_table_variables = 4;

// `shown` is the output tabulated: a boolean or a finite number.
std::optional<FigureContent> assignment_truth_table(EvaluationBudget& budget, const FigureContext& context,
                                                    const OutputValue& shown, const TextValue& assignment,
                                                    std::span<const AssignmentEntry> entries);

std::optional<FigureContent> formula_truth_table(EvaluationBudget& budget, const FigureContext& context,
                                                 std::span<const TextValue> texts);

}  // namespace qor::figures
