#pragma once

// Equation layout trees are JSON data of the model descriptor: ["g", [children...]] rows,
// ["i", "x"] identifiers, ["f", numerator, denominator] fractions and so on. The descriptor
// holds them unread; whoever typesets one checks it first, and shows the linear equation
// instead when the check refuses it.

#include <optional>
#include <string>

#include "json/json.h"

namespace torvik::math {

// Nothing when the tree can be laid out, else the first fault found depth-first.
std::optional<std::string> check_math_tree(const qor::json::JsonValue& node);

}  // namespace torvik::math
