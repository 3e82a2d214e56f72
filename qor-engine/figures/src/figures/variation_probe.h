#pragma once

// Trying one varied input: its probes are evaluated in order through the request's budget
// until one moves the answer. That probe decides how the sweep spaces its samples, which
// outputs the figure plots and which text it follows; how strongly the answer moved is the
// candidate's priority.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "figures/budget.h"
#include "figures/probe_response.h"
#include "figures/records.h"

namespace qor::figures {

// No probe, and no further variation, starts with fewer evaluations left than this.
inline constexpr std::uint64_t min_probe_evaluations = 3;
// Once a variation has had this many points evaluated, only a unit-step probe may follow.
inline constexpr std::size_t max_probe_points = 14;

// The candidate `variation` gives, or none when no probe moved the answer (or the budget
// ran low first). Every evaluation is charged to `budget`.
std::optional<FigureCandidate> probe_variation(const FigureContext& context, EvaluationBudget& budget,
                                               const ProbeBaseline& baseline, Variation variation);

}  // namespace qor::figures
