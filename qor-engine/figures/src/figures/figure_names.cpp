/*
 * Words the names that figures show: the axis title and label of a varied input, the display name
 * of an output, and the short text of the followed output. That text is looked up either among
 * OutputValue records or among an answer's values. Each function only reads its arguments.
 */
#include "figures/figure_names.h"

#include <algorithm>

#include "figures/figure_texts.h"
#include "figures/outputs.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t axis_title_characters = 52;

// A unit of "1" marks a dimensionless value and is not printed.
bool shows_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

}  // namespace

std::string candidate_axis_title(const Variation& candidate) {
    // The label is cut to 52 characters before the unit is added, so the unit itself is never cut.
    std::string title = text::truncate_text(text::capitalize_first(candidate.label), axis_title_characters);
    if (shows_unit(candidate.shown_unit)) {
        title += " (";
        title += candidate.shown_unit;
        title += ')';
    }
    return title;
}

std::string candidate_label(const Variation& candidate) {
    if (candidate.template_text) return "the number in " + candidate.input_name;
    // An entry_mode of 0 names the input alone; otherwise the entry index is shown counted from 1.
    if (candidate.entry_mode == 0) return candidate.input_name;
    const std::size_t k = candidate.entry_index;
    if (candidate.is_matrix) {
        const std::size_t width = candidate.columns == 0 ? 1 : candidate.columns;
        // Matrix entries run row by row: with 3 columns, index 4 gives [2,2]. A column count of 0
        // is taken as 1, so the division and remainder stay defined.
        return candidate.input_name + '[' + std::to_string(k / width + 1) + ',' + std::to_string(k % width + 1) + ']';
    }
    return candidate.input_name + '[' + std::to_string(k + 1) + ']';
}

std::string output_label(std::span<const OutputValue> outputs, std::string_view name) {
    const OutputValue* output = find_output_value(outputs, name);
    if (!output) return std::string(name);
    // Falls back to the symbol when the meaning is empty, and to the bare name when no output has
    // that name.
    return output->meaning.empty() ? output->symbol : output->meaning;
}

std::optional<std::string> output_short_text(std::span<const OutputValue> outputs,
                                             const std::optional<std::string>& name) {
    const OutputValue* output = name ? find_output_value(outputs, *name) : nullptr;
    return output ? short_text_value(output->value) : std::nullopt;
}

std::optional<std::string> output_short_text(std::span<const engine::AnswerValue> values,
                                             const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const auto value = std::ranges::find(values, *name, &engine::AnswerValue::symbol);
    return value == values.end() ? std::nullopt : short_text_value(value->value);
}

}  // namespace qor::figures
