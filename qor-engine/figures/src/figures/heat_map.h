#pragma once

// A matrix of numbers as a grid of squares: positive and negative entries in two colours
// whose strength grows with the magnitude, the values written inside small grids, and row
// and column labels beside and below the grid.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::figures {

// The body of the map. The number of columns is the first row's length; each row draws as
// many squares as it holds. No rows draw the headline alone.
std::string heat_map(std::span<const std::vector<double>> rows, std::span<const std::string> row_labels,
                     std::span<const std::string> column_labels, std::string_view headline);

}  // namespace qor::figures
