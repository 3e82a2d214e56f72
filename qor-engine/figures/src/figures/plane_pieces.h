#pragma once

// Pieces of the diagram of points and vectors in the plane: number labels, and whether a
// named output or input carries a given unit.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/records.h"

namespace qor::figures {

// Each value to 4 significant digits, in order.
std::vector<std::string> significant_texts(std::span<const double> values);

// A named quantity of the request: an output of the answer or a declared input.
struct QuantitySelector {
    std::string_view name;  // borrowed for the call
    bool is_output = false;
};

// Whether the quantity's own unit (of the first output, or the first declared input, of that
// name; empty when there is none) is byte for byte `unit`.
bool same_unit(const FigureContext& context, std::string_view unit, const QuantitySelector& quantity);

}  // namespace qor::figures
