#pragma once

// The model descriptor: what the desktop shows about each procedure besides its computed
// answer (title, purpose, equation as text runs and as a layout tree, conditions, outputs,
// worked example and explanation templates), read once from the model's embedded document.
//
// A document that breaks any rule of the reading gives the empty descriptor, silently: every
// lookup then finds nothing and each user does what it does for a procedure without record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/json.h"

namespace torvik::data {

// One run of the linear equation; styles other than these two draw as normal text.
struct EquationRun {
    std::string text;
    std::uint8_t style = 0;

    static constexpr std::uint8_t superscript = 1;
    static constexpr std::uint8_t subscript = 2;
    friend bool operator==(const EquationRun&, const EquationRun&) = default;
};

struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;
    friend bool operator==(const Output&, const Output&) = default;
};

// An input of the worked example, as texts.
struct ExampleValue {
    std::string value;
    std::string unit;
    friend bool operator==(const ExampleValue&, const ExampleValue&) = default;
};

// The worked example's inputs in document order; a symbol given twice keeps its first
// place and takes the later value.
using ExampleInputs = std::vector<std::pair<std::string, ExampleValue>>;

struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EquationRun> eq;
    std::optional<qor::json::JsonValue> math;               // a layout tree, unread here
    std::vector<qor::json::JsonValue> conditions;
    std::vector<std::optional<qor::json::JsonValue>> cond_math;  // parallel to conditions
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    ExampleInputs example;

    // The example's value and unit texts for an input, or nullptr.
    const ExampleValue* example_value(std::string_view symbol) const;
};

// The explanation templates of a procedure: a paragraph and one sentence.
struct Explain {
    std::optional<std::string> standard;
    std::optional<std::string> short_text;
};

// Hash maps keyed by the procedure key, looked up with a string_view without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
template <typename Record>
using KeyedRecords = std::unordered_map<std::string, Record, KeyHash, std::equal_to<>>;

struct ModelDescriptor {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    KeyedRecords<CapData> caps;
    KeyedRecords<Explain> explain;

    const CapData* find_cap(std::string_view key) const;
    const Explain* find_explain(std::string_view key) const;
};

// Reads one descriptor document; the empty descriptor when the text breaks any rule.
ModelDescriptor load_model_descriptor(std::string_view text);

// The descriptor of the model at `position` of the program's model list, read on first use
// by whichever thread comes first and shared read-only until the process ends.
const ModelDescriptor& model_descriptor(std::size_t position);

}  // namespace torvik::data
