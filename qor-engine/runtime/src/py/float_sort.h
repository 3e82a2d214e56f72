#pragma once

#include <span>

namespace qor::py {

// Puts doubles, none of them a NaN, in the order a stable sort by `<` gives them: by value,
// with -0.0 and 0.0 (equal under `<`) left in the order they came. Every other pair of equal
// doubles is the same bits, so this order is the only one any stable sort by `<` can give.
void sort_doubles_stably(std::span<double> numbers);

}  // namespace qor::py
