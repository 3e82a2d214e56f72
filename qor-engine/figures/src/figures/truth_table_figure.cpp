#include <optional>
#include <vector>

#include "figures/structured_diagrams.h"
#include "figures/truth_table_modes.h"
#include "figures/truth_table_pieces.h"

namespace qor::figures {

namespace {

// The output the table shows: the primary one when its value is a truth value or a finite
// number, else the first such output in the answer's order.
const OutputValue* shown_output(const FigureContext& context) {
    const auto tabulable = [](const OutputValue& output) { return truth_value(output.value).has_value(); };
    for (const OutputValue& output : context.outputs) {
        if (output.symbol == context.primary && tabulable(output)) return &output;
    }
    for (const OutputValue& output : context.outputs) {
        if (tabulable(output)) return &output;
    }
    return nullptr;
}

}  // namespace

std::optional<FigureContent> truth_table_figure(EvaluationBudget& budget, const FigureContext& context) {
    std::vector<TextValue> texts;
    std::size_t cursor = 0;
    while (std::optional<TextValue> text = next_text_value(context.inputs, context.specs, cursor)) {
        texts.push_back(std::move(*text));
    }
    if (texts.empty()) return std::nullopt;
    const OutputValue* shown = shown_output(context);
    if (!shown) return std::nullopt;
    for (const TextValue& text : texts) {
        if (const std::optional<std::vector<AssignmentEntry>> entries = parse_boolean_assignment(text.text)) {
            return assignment_truth_table(budget, context, *shown, text, *entries);
        }
    }
    return formula_truth_table(budget, context, texts);
}

}  // namespace qor::figures
