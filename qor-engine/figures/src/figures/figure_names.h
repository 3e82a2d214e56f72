#pragma once

// How titles, axes and captions name the things a figure varies and shows: a varied input
// (or its list or matrix entry, or the number inside a text), and an output by its meaning.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/answer.h"
#include "figures/records.h"

namespace qor::figures {

// The varied input's description, capitalised and cut to 52 characters, then " (unit)"
// unless its unit is empty or the dimensionless "1".
std::string candidate_axis_title(const Variation& candidate);

// The short name of the varied thing: "the number in text", "rate", "weights[2]" for entry 1
// of a list, "m[2,3]" for entry 5 of a matrix of 3 columns.
std::string candidate_label(const Variation& candidate);

// The meaning of the first output called `name`, or its name when the meaning is empty; the
// given name itself when no output has it.
std::string output_label(std::span<const OutputValue> outputs, std::string_view name);

// The short text (yes, no, or a text of at most 48 characters) of the first output called
// `name`; none when no name is given, no output has it, or its value has no short text.
std::optional<std::string> output_short_text(std::span<const OutputValue> outputs,
                                             const std::optional<std::string>& name);
// The same read straight from a solved answer's values.
std::optional<std::string> output_short_text(std::span<const engine::AnswerValue> values,
                                             const std::optional<std::string>& name);

}  // namespace qor::figures
