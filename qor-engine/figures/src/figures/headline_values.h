#pragma once

// The headline values that the planner's own figures gather by solving the request again
// with one or two inputs changed, and the test whether what they gathered is worth a figure.

#include <optional>
#include <span>

#include "coerce/input_value.h"
#include "figures/budget.h"
#include "figures/records.h"

namespace qor::figures {

// The number `selector` points to in the answer for `inputs`, from one evaluation charged
// to `budget`; none when the budget refuses it, it is cut off or its outcome is not "SOLVED".
std::optional<double> evaluated_output_number(EvaluationBudget& budget, std::span<const coerce::InputEntry> inputs,
                                              const OutputSelector& selector);

// True when at least two values are present and they really differ: the largest exceeds the
// smallest by more than 1e-12 of the larger magnitude of the two, so rounding noise in an
// unchanged answer draws nothing.
bool values_spread(std::span<const std::optional<double>> values);

}  // namespace qor::figures
