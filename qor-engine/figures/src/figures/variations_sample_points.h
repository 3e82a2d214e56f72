#pragma once

// Where a sweep looks when too few evaluations are left to probe first: a handful of
// positions chosen from the entered value alone, so that the one or two evaluations that
// remain still land somewhere telling.

#include <cstdint>
#include <optional>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

// At most this many evaluations left means no probing: the first variation is swept as is.
inline constexpr std::uint64_t few_evaluations = 9;

// The sweep positions of a variation that is not probed, with `remaining` evaluations left:
// fractions of a whole number of at least 16 (halves, quarters, ... below it) when at most
// two remain, 0.7 and 1.3 times another non-zero value when at most five remain, else none.
// The whole-number case also asks for a logarithmic axis.
struct UnprobedSamples {
    std::optional<std::vector<double>> points;
    bool logarithmic = false;
};
UnprobedSamples few_evaluations_sample_points(const Variation& variation, std::uint64_t remaining);

}  // namespace qor::figures
