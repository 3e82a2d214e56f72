/*
 * Draws one bar per declared choice of a single boolean or choice input, each bar showing the
 * headline output for that choice. choice_figure first checks the input's spec (2 to 12 choices)
 * and that the budget still holds one evaluation for every choice but one. evaluate_choices then
 * reuses the answer already held for the entered choice and solves each other choice through the
 * budget. Values that values_spread rejects give no figure. The entered choice, compared trimmed
 * and lower-cased, becomes the highlighted bar, and the title and caption are worded from the
 * headline's caption and the input's meaning.
 */
#include "figures/choice_figure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/figure_texts.h"
#include "figures/headline_values.h"
#include "figures/outputs.h"
#include "text/join.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {
namespace {

constexpr std::size_t least_choices = 2;
constexpr std::size_t most_choices = 12;
constexpr std::size_t meaning_characters = 50;
constexpr std::size_t subject_characters = 60;

// Returns the spec only when its type is boolean or choice and it declares 2 to 12 choices. A
// boolean spec built by input_specs always carries the two choices "true" and "false", so it
// passes the count check.
const InputSpec* choice_spec(std::span<const InputSpec> specs, std::string_view name) {
    const auto found = std::ranges::find(specs, name, &InputSpec::symbol);
    if (found == specs.end() || (found->type != "boolean" && found->type != "choice")) return nullptr;
    if (found->choices.size() < least_choices || found->choices.size() > most_choices) return nullptr;
    return &*found;
}

// The entered choice as the choices are compared with it: trimmed and lower-cased.
std::string entered_choice(const coerce::InputEntry& input) {
    const std::string entered = input_value_text(input.value).value_or("");
    return text::lower_case_text(text::trim_white_space(entered));
}

struct ChoiceValues {
    std::vector<std::optional<double>> values;  // one per choice, in declared order
    std::optional<std::size_t> highlighted;      // the entered choice
};

// The entered choice keeps the answer already held; every other choice is solved once.
ChoiceValues evaluate_choices(const FigureContext& context, EvaluationBudget& budget, const InputSpec& spec,
                              const coerce::InputEntry& input) {
    // Only the first selector is plotted; choice_figure returns early on empty selectors, so
    // front() is valid here.
    const OutputSelector& headline = context.selectors.front();
    const std::string entered = entered_choice(input);
    ChoiceValues result;
    result.values.reserve(spec.choices.size());
    for (std::size_t i = 0; i < spec.choices.size(); ++i) {
        const std::string& choice = spec.choices[i];
        // Declared choices are lower-cased but not trimmed before the comparison, while the
        // entered text is both.
        if (text::lower_case_text(choice) == entered) {
            // The matching choice reads the headline from the outputs already held and costs no
            // evaluation; when several choices match, highlighted ends on the last of them.
            result.values.push_back(output_number(context.outputs, headline));
            result.highlighted = i;  // the last of several matching choices
        } else {
            // Every other choice is solved again with only this input replaced by the choice's
            // text, each solve charged to the budget.
            result.values.push_back(
                evaluated_output_number(budget, with_input(context.inputs, input.name, choice), headline));
        }
    }
    return result;
}

}  // namespace

std::optional<FigureContent> choice_figure(const FigureContext& context, EvaluationBudget& budget,
                                           const coerce::InputEntry& input) {
    if (context.selectors.empty()) return std::nullopt;
    const InputSpec* spec = choice_spec(context.specs, input.name);
    // The entered choice is not solved again, so choices minus one evaluations are needed: 5
    // choices need 4 remaining. choice_spec guarantees at least 2 choices, so the subtraction
    // cannot wrap.
    if (spec == nullptr || remaining_evaluations(budget) < spec->choices.size() - 1) return std::nullopt;

    const ChoiceValues choices = evaluate_choices(context, budget, *spec, input);
    if (!values_spread(choices.values)) return std::nullopt;

    const std::string shown = selector_caption(context.outputs, context.selectors.front());
    // The subject is the caption text before any parenthesis, so a trailing unit or note stays out
    // of the title.
    const std::string subject = text_before_parenthesis(shown);
    std::vector<std::size_t> highlighted;
    // When the entered value matched no choice, no bar is highlighted.
    if (choices.highlighted) highlighted.push_back(*choices.highlighted);

    FigureContent figure;
    figure.body = single_series_bar_chart(
        spec->choices, BarGroup{"", choices.values}, highlighted,
        text::truncate_text(text::capitalize_first(spec->meaning), meaning_characters), shown, context.summary);
    // Example: subject "Monthly payment" and meaning "Loan type" give "Monthly payment for each
    // choice of loan type".
    figure.title = text::truncate_text(subject, subject_characters) + " for each choice of " +
                   decapitalize(text::truncate_text(spec->meaning, meaning_characters));
    // The caption ends with each choice paired with its value, taken from label_value_lines and
    // joined by "; ".
    figure.caption = text::capitalize_first(subject) + " for every choice of " + input.name +
                     ", every other input as you entered it (highlighted: your choice). " +
                     text::join(label_value_lines(spec->choices, choices.values), "; ") + ".";
    return figure;
}

}  // namespace qor::figures
