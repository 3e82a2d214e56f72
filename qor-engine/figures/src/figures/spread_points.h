#pragma once

// Evenly spread picks: a few of many sample positions for the two-input grid, and a few
// prefix lengths of a text for the prefix grids.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qor::figures {

// `count` items of `values`, item i being values[floor(i x (n - 1) / (count - 1))], so the
// first and the last are kept; a copy of all of them when `count` is not below their number.
std::vector<double> spread_samples(std::span<const double> values, std::size_t count);

// At most `count` whole numbers from 1 to `a`, strictly increasing, the first 1 and the last
// `a`: all of 1..a when count >= a; just a when count is 0 or 1.
std::vector<std::size_t> spread_integer_points(std::size_t a, std::size_t count);

// The side of the largest square grid of at most `m` cells: the whole square root of m.
std::size_t whole_square_root(std::uint64_t m);

}  // namespace qor::figures
