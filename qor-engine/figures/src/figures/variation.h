#pragma once

// The range over which a varied input is swept and the order in which a sweep visits its
// samples.

#include <cstddef>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

struct VariationRange {
    double lo = 0.0;
    double hi = 0.0;
    friend bool operator==(const VariationRange&, const VariationRange&) = default;
};

// The sweep range around the entered value by the variation's kind (fixed step, logarithmic,
// wide, whole number, or a quarter to seven quarters of the value), clipped to the declared
// bounds; lo < hi for finite inputs.
VariationRange variation_range(const Variation& candidate);

// The indices 0 to n - 1: both ends first, then breadth first the middles of ever smaller
// halves, so a sweep cut short has still covered its whole range coarsely.
std::vector<std::size_t> bisection_order(std::size_t n);

}  // namespace qor::figures
