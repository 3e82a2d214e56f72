#pragma once

// What the planner works out once per request and every figure reads: which outputs are
// plotted, which text output the figures follow, the one-line summary of the answer, the
// declared inputs, and the sentence that lists the user's inputs under every caption.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "engine/answer.h"
#include "figures/records.h"
#include "pack/model_pack.h"

namespace qor::figures {

// The procedure's primary output; for a key that names no procedure, the answer's solved-for
// output; empty when neither exists.
std::string primary_output(const pack::ModelPack& model, std::string_view key, const engine::SolveAnswer& answer);

// The outputs the figures plot. The headline is the numeric output called `primary`, else
// the first numeric one, joined by up to two companions: outputs in the headline's own unit
// (neither empty nor "1") within a factor of 30 of it. Without numeric outputs, the first
// four entries of a `primary` list of at most six numbers. Possibly empty.
std::vector<OutputSelector> plotted_selectors(std::span<const OutputValue> outputs, std::string_view primary);

// The first output with a short text (yes, no, or a text of at most 48 characters) whose name
// neither ends with "_exact" nor contains "form".
std::optional<std::string> text_output_name(std::span<const OutputValue> outputs);

// The answer in one line of at most 64 characters: the primary output's label, joined by one
// more output's label when both fit, a number always first when the primary is not one.
std::string answer_summary(std::span<const OutputValue> outputs, std::string_view primary,
                           std::span<const OutputSelector> selectors);

// The capability's declared inputs, in declaration order; a relation's symbols as numbers.
std::vector<InputSpec> input_specs(const pack::ModelPack& model, std::string_view key);

// " Your inputs: a = 1, b = 2." for the first eight inputs, each value cut to 28 characters;
// empty without inputs.
std::string inputs_sentence(std::span<const coerce::InputEntry> inputs);

// The key with "-" for every "_": the start of each figure's slug.
std::string slug_base(std::string_view key);

}  // namespace qor::figures
