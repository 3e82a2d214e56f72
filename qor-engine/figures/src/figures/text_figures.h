#pragma once

// Figures of answers whose inputs or outputs are texts or tables, drawn from the answer
// alone or from a few evaluations: a table output as a heat map, how far each letter of a
// text input moved in a text output, and the headline over growing prefixes of text inputs.

#include <optional>

#include "figures/budget.h"
#include "figures/figure.h"
#include "figures/records.h"

namespace qor::figures {

// The first output that is a table of numbers with more than one cell, as a heat map; none
// when no output is. Evaluates nothing.
std::optional<FigureContent> matrix_output_heat_map(const FigureContext& context);

// The shift along the alphabet of each letter of the first text input that a text output
// of as many letters answers; none when there is no such pair. Evaluates nothing.
std::optional<FigureContent> letter_shift_figure(const FigureContext& context);

// The headline over growing prefixes of the text inputs: a line over the prefixes of one
// text, or a grid over the prefixes of two; none without plotted outputs, text inputs, or
// enough answers to draw.
std::optional<FigureContent> prefix_figure(const FigureContext& context, EvaluationBudget& budget);

}  // namespace qor::figures
