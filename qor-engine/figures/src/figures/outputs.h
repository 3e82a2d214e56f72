#pragma once

// Reading a solved answer's outputs as the figures see them, and writing a varied number back
// into a copy of the request's inputs the way the user would have typed it.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"
#include "engine/answer.h"
#include "figures/records.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace qor::figures {

// Every output of `answer`, in the answer's order, with the meaning the capability `key`
// declares for it (empty when none). For a key that names no procedure (a relation), the
// answer's one value, written as a JSON number (null when not finite); none without a value.
std::vector<OutputValue> output_value(const pack::ModelPack& model, std::string_view key,
                                      const engine::SolveAnswer& answer);
// The same taking the answer's values over instead of copying them.
std::vector<OutputValue> output_value(const pack::ModelPack& model, std::string_view key, engine::SolveAnswer&& answer);

// The number a selector points to: a whole output that is a JSON number reading as a finite
// double, or item `entry` of an output that is a JSON array with such an item there.
std::optional<double> output_number(std::span<const OutputValue> outputs, const OutputSelector& selector);
// The same read straight from a solved answer's values, for figures that only take numbers
// from each of many answers.
std::optional<double> output_number(std::span<const engine::AnswerValue> values, const OutputSelector& selector);

// A JSON number whose text reads as a finite double; none for anything else.
std::optional<double> finite_json_number(const json::JsonValue& value);

// The output of that symbol, or nullptr.
const OutputValue* find_output_value(std::span<const OutputValue> outputs, std::string_view symbol);

// A JSON array's items as doubles when every one is a JSON number reading as a finite
// double; none as soon as one is not. No items give an empty list.
std::optional<std::vector<double>> json_numbers_to_floats(std::span<const json::JsonValue> items);

// A copy of `inputs` in which every entry named by the variation's input holds `x` as text,
// written the way the variation asks (into its template, as one entry of its list or matrix,
// as a whole number, or as a number followed by its unit).
std::vector<coerce::InputEntry> with_input_number(std::span<const coerce::InputEntry> inputs,
                                                  const Variation& variation, double x);

// A copy of `inputs` in which every entry called `name` holds the text `text`.
std::vector<coerce::InputEntry> with_input(std::span<const coerce::InputEntry> inputs, std::string_view name,
                                           std::string_view text);

// False when the variation varies a number that names a node of the request's networks (a
// whole value whose decimal text is one of `node_names`) in an input declared "number" or
// "vector": that number is a node, not a quantity. True otherwise, also for an input that
// is not declared.
bool variation_is_quantity(std::span<const std::string> node_names, std::span<const InputSpec> specs,
                           const Variation& variation);

}  // namespace qor::figures
