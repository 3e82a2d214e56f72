/*
 * Works out, once per request, what every figure shares: the plotted outputs, the text output to
 * follow, a one-line answer summary, the declared inputs as InputSpec records, the sentence
 * listing the user's inputs, and the slug base. plotted_selectors picks a numeric headline plus
 * same-unit companions, or falls back to the entries of a short list. answer_summary starts from
 * the primary output's label and may join one more label. input_specs reads a procedure's inputs,
 * or else a relation's symbols, from the model pack. The functions hold no shared state and can be
 * called in any order.
 */
#include "figures/figure_context.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figure_texts.h"
#include "figures/outputs.h"
#include "text/join.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::figures {

namespace {

// At most this many outputs are plotted beside the headline, each within this factor of it.
constexpr std::size_t max_companions = 2;
// Magnitudes are compared: with headline 100, the values 4 and 2500 qualify (ratio 25), but 3 does
// not (ratio about 33.3).
constexpr double companion_ratio = 30.0;
// A list headline is plotted entry by entry when it has at most this many numbers, up to
// the first few of them.
constexpr std::size_t longest_list_headline = 400;
// A list of five numbers gives selectors for entries 0 to 3; a list of seven numbers gives none.
constexpr std::size_t most_list_numbers = 6;
constexpr std::size_t plotted_list_entries = 4;

// The summary's widths in characters.
constexpr std::size_t number_first_width = 60;
constexpr std::size_t short_summary_width = 34;
constexpr std::size_t joined_summary_width = 55;
constexpr std::size_t summary_width = 64;

// The inputs sentence lists this many inputs, each value cut to this many characters.
constexpr std::size_t sentence_inputs = 8;
constexpr std::size_t sentence_value_width = 28;

// A unit of "1" counts as none, so a dimensionless headline gets no companions.
bool has_unit(const OutputValue& output) { return !output.unit.empty() && output.unit != "1"; }

// A zero on either side fails, which also keeps both ratios from dividing by zero; signs are
// ignored, so -50 and 20 qualify.
bool is_companion(const OutputValue& headline, double h, const OutputValue& candidate, double v) {
    if (candidate.unit != headline.unit) return false;
    const double a = std::fabs(h);
    const double b = std::fabs(v);
    return a > 0.0 && b > 0.0 && std::max(a / b, b / a) <= companion_ratio;
}

// Uses the first output named primary that is an array of 1 to 400 items converting to at most six
// numbers. It gives one selector per entry index, up to four. When an output fails a check, the
// next output with the same name is tried.
std::vector<OutputSelector> list_entry_selectors(std::span<const OutputValue> outputs, std::string_view primary) {
    for (const OutputValue& output : outputs) {
        if (output.symbol != primary || !output.value.is_array()) continue;
        const json::JsonArray& items = output.value.items();
        if (items.empty() || items.size() > longest_list_headline) continue;
        const std::optional<std::vector<double>> numbers = json_numbers_to_floats(items);
        if (!numbers || numbers->empty() || numbers->size() > most_list_numbers) continue;
        std::vector<OutputSelector> selectors;
        for (std::size_t k = 0; k < std::min(numbers->size(), plotted_list_entries); ++k) {
            selectors.push_back({output.symbol, k});
        }
        return selectors;
    }
    return {};
}

// Widths are counted in code points, not bytes.
std::size_t characters(std::string_view text) { return text::code_point_count(text); }

// Two labels with the summary's separator; an empty one gives the other alone.
std::string joined(std::string first, std::string_view second) {
    if (first.empty()) return std::string(second);
    if (second.empty()) return first;
    return first + ";  " + std::string(second);
}

// Prefers the primary output when it has a label, then the headline when the first selector names
// a whole output rather than a list entry, then the first output. The result is null only for an
// empty list.
const OutputValue* summary_output(std::span<const OutputValue> outputs, std::string_view primary,
                                  std::span<const OutputSelector> selectors) {
    for (const OutputValue& output : outputs) {
        if (output.symbol == primary && output_value_label(output)) return &output;
    }
    if (!selectors.empty() && !selectors.front().entry) {
        if (const OutputValue* headline = find_output_value(outputs, selectors.front().name)) return headline;
    }
    return outputs.empty() ? nullptr : &outputs.front();
}

}  // namespace

// A procedure's declared primary wins; otherwise the answer's solved_for, or empty.
std::string primary_output(const pack::ModelPack& model, std::string_view key, const engine::SolveAnswer& answer) {
    if (const pack::Procedure* procedure = pack::find_capability(model.procedures, key)) return procedure->primary;
    return answer.solved_for.value_or("");
}

std::vector<OutputSelector> plotted_selectors(std::span<const OutputValue> outputs, std::string_view primary) {
    const OutputValue* headline = nullptr;
    double h = 0.0;
    for (const OutputValue& output : outputs) {
        const std::optional<double> x = finite_json_number(output.value);
        if (!x) continue;
        // The first finite number holds the headline until one named primary appears; that one
        // then stays. With outputs a=1, p=2 and b=3 and primary p, the headline is p with h=2.
        if (!headline || (output.symbol == primary && headline->symbol != primary)) {
            headline = &output;
            h = *x;
        }
    }
    if (!headline) return list_entry_selectors(outputs, primary);

    std::vector<OutputSelector> selectors = {{headline->symbol, std::nullopt}};
    // Without a unit to match, no companion is looked for.
    if (!has_unit(*headline)) return selectors;
    for (const OutputValue& output : outputs) {
        // The headline fills one slot, so the loop stops once it holds the headline and two
        // companions.
        if (selectors.size() > max_companions) break;
        if (&output == headline) continue;
        const std::optional<double> v = finite_json_number(output.value);
        if (v && is_companion(*headline, h, output, *v)) selectors.push_back({output.symbol, std::nullopt});
    }
    return selectors;
}

std::optional<std::string> text_output_name(std::span<const OutputValue> outputs) {
    for (const OutputValue& output : outputs) {
        // Names such as x_exact or closed_form are passed over; any name containing "form"
        // anywhere is skipped.
        if (output.symbol.ends_with("_exact") || output.symbol.find("form") != std::string::npos) continue;
        if (short_text_value(output.value)) return output.symbol;
    }
    return std::nullopt;
}

std::string answer_summary(std::span<const OutputValue> outputs, std::string_view primary,
                           std::span<const OutputSelector> selectors) {
    const OutputValue* chosen = summary_output(outputs, primary, selectors);
    if (!chosen) return {};
    std::string summary = output_value_label(*chosen).value_or("");
    // other compares symbols, so every output sharing the chosen symbol is excluded, not only the
    // chosen record.
    const auto other = [&](const OutputValue& output) { return output.symbol != chosen->symbol; };

    bool number_joined = false;
    // When the chosen output is not a finite number, the first other numeric output is joined. It
    // goes after the chosen label when the two together are at most 60 characters, otherwise
    // before it, e.g. labels of 40 and 25 give the number first.
    if (!finite_json_number(chosen->value)) {
        const auto number = std::ranges::find_if(outputs, [&](const OutputValue& output) {
            return other(output) && finite_json_number(output.value).has_value();
        });
        if (number != outputs.end()) {
            const std::string label = output_value_label(*number).value_or("");
            summary = characters(summary) + characters(label) <= number_first_width ? joined(std::move(summary), label)
                                                                                    : joined(label, summary);
            number_joined = true;
        }
    }
    // Otherwise a summary of at most 34 characters takes the first other labelled output if both
    // fit in 55. The break means only that first labelled output is considered, whether or not it
    // is joined.
    if (!number_joined && characters(summary) <= short_summary_width) {
        for (const OutputValue& output : outputs) {
            if (!other(output)) continue;
            const std::optional<std::string> label = output_value_label(output);
            if (!label) continue;
            if (characters(summary) + characters(*label) <= joined_summary_width) summary = joined(std::move(summary), *label);
            break;
        }
    }
    // Width-checked joins total at most 63 characters with the three-character separator. This cut
    // therefore bites on a long lone label or on the number-first order.
    return text::truncate_text(summary, summary_width);
}

std::vector<InputSpec> input_specs(const pack::ModelPack& model, std::string_view key) {
    std::vector<InputSpec> specs;
    if (const pack::Procedure* procedure = pack::find_capability(model.procedures, key)) {
        specs.reserve(procedure->inputs.size());
        for (const pack::ProcedureInput& input : procedure->inputs) {
            InputSpec spec;
            // A missing bound leaves its flag false and the value 0, so the flag must be read
            // before the bound.
            spec.has_min = input.min.has_value();
            spec.min = input.min ? input.min->value : 0.0;
            spec.has_max = input.max.has_value();
            spec.max = input.max ? input.max->value : 0.0;
            // declared points into model's procedure list, so the spec is usable only while model
            // lives unchanged.
            spec.declared = &input;
            spec.symbol = input.symbol;
            spec.meaning = input.meaning;
            // An empty declared type defaults to "number".
            spec.type = input.type.empty() ? "number" : input.type;
            // Kind "number" has no unit; a kind missing from the model's kinds table also leaves
            // the unit empty.
            if (input.kind != "number") {
                const auto kind = model.kinds.find(input.kind);
                if (kind != model.kinds.end()) spec.unit = kind->second.unit;
            }
            // Booleans always get the choices "true" then "false", whatever choices are declared;
            // choice_figure uses these as its bar labels.
            spec.choices = spec.type == "boolean" ? std::vector<std::string>{"true", "false"} : input.choices;
            specs.push_back(std::move(spec));
        }
        return specs;
    }
    // Relation symbols carry no bounds, types or choices: only sign "positive" or "nonnegative"
    // sets has_min, with min left at 0.
    if (const pack::Relation* relation = pack::find_capability(model.relations, key)) {
        for (const pack::RelationSymbol& symbol : relation->symbols) {
            InputSpec spec;
            spec.has_min = symbol.sign == "positive" || symbol.sign == "nonnegative";
            spec.symbol = symbol.name;
            spec.meaning = symbol.desc;
            spec.type = "number";
            if (symbol.kind != "number") {
                const auto kind = model.kinds.find(symbol.kind);
                if (kind != model.kinds.end()) spec.unit = kind->second.unit;
            }
            specs.push_back(std::move(spec));
        }
    }
    return specs;
}

std::string inputs_sentence(std::span<const coerce::InputEntry> inputs) {
    if (inputs.empty()) return {};
    std::vector<std::string> parts;
    // Only the first eight inputs are listed; a value that input_value_text cannot write shows as
    // "(list)".
    for (const coerce::InputEntry& input : inputs.first(std::min(inputs.size(), sentence_inputs))) {
        const std::string value = input_value_text(input.value).value_or("(list)");
        parts.push_back(input.name + " = " + text::truncate_text(value, sentence_value_width));
    }
    return " Your inputs: " + text::join(parts, ", ") + ".";
}

// Example: loan_plan gives loan-plan.
std::string slug_base(std::string_view key) {
    std::string slug(key);
    std::ranges::replace(slug, '_', '-');
    return slug;
}

}  // namespace qor::figures
