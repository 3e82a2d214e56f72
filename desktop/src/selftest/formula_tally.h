#pragma once

// The formulas of a model as the self-test checks them: each capability's equation tree at the
// equation size and each condition tree at the condition size, counted, with a text for each
// tree that cannot be typeset. The typesetting itself is handed in, since it needs the GUI
// toolkit's fonts; the test driver walks the same trees through this function.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model_descriptor.h"
#include "json/json.h"

namespace torvik::selftest {

inline constexpr float equation_size = 21.0F;
inline constexpr float condition_size = 15.5F;

struct FormulaTally {
    std::uint64_t formulas = 0;  // capabilities with a linear equation or an equation tree
    std::uint64_t typeset = 0;   // equation trees that typeset
    std::uint64_t conditions = 0;
    std::uint64_t conditions_with_typeset_math = 0;
    std::vector<std::string> failures;  // "model/key: message", "model/key (condition): message"
    friend bool operator==(const FormulaTally&, const FormulaTally&) = default;
};

// One tree to typeset: the capability's equation (no condition) or its condition at `condition`.
struct FormulaTree {
    std::string_view key;
    std::optional<std::size_t> condition;
    const qor::json::JsonValue& tree;
    float size;
};

// Typesets one tree: none when it typesets, else why not.
using TypesetTree = std::function<std::optional<std::string>(const FormulaTree&)>;

// Adds the model's formulas to `tally`, capabilities in byte order of their keys (so that the
// failure texts come in the same order on every run).
void tally_formulas(FormulaTally& tally, std::string_view model_id, const data::ModelDescriptor& descriptor,
                    const TypesetTree& typeset);

}  // namespace torvik::selftest
