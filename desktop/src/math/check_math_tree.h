#pragma once

// Equation layout trees are JSON data of the model descriptor: ["g", [children...]] rows,
// ["i", "x"] identifiers, ["f", numerator, denominator] fractions and so on. The descriptor
// holds them unread; whoever typesets one checks it first, and shows the linear equation
// instead when the check refuses it.

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace torvik::math {

// Nothing when the tree can be laid out, else the first fault found depth-first. The walk
// keeps its own stack, so a tree nested however deep is checked without exhausting the
// thread's stack.
std::optional<std::string> check_math_tree(const qor::json::JsonValue& node);

// The refusal of a space node whose width is not a finite number; the layout shares it.
constexpr std::string_view space_node_message() { return "s: em"; }

}  // namespace torvik::math
