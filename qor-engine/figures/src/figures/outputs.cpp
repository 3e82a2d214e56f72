/*
 * Turns a solve answer into output values, each with its symbol, unit and described meaning, and
 * picks finite numbers out of them by selector. A procedure answer keeps every value, with the
 * meaning declared for its symbol. A relation answer becomes at most one output holding the solved
 * number as JSON. The variation helpers copy the request's inputs with one input's text rewritten
 * for a number x, in the form that input was typed: inside a template, as one entry of a list or
 * matrix, as a whole number, or as a float with its unit.
 */
#include "figures/outputs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "figures/saturating.h"
#include "num/decimal_literal.h"
#include "num/float_text.h"

namespace qor::figures {

namespace {

// An output the procedure does not declare gets an empty meaning.
std::string meaning_of(const pack::Procedure& procedure, std::string_view symbol) {
    const auto output = std::ranges::find(procedure.outputs, symbol, &pack::ProcedureOutput::symbol);
    return output == procedure.outputs.end() ? std::string() : output->meaning;
}

// No relation under the key, or no symbol of that name in it, gives an empty meaning.
std::string relation_meaning(const pack::ModelPack& model, std::string_view key, std::string_view symbol) {
    const pack::Relation* relation = pack::find_capability(model.relations, key);
    if (!relation) return {};
    const auto found = std::ranges::find(relation->symbols, symbol, &pack::RelationSymbol::name);
    return found == relation->symbols.end() ? std::string() : found->desc;
}

// The list written as the user types one, with item `varied` replaced by x: "1.0, 2.5" for a
// list, "1.0 2.0; 3.0" for a matrix with rows of `columns` items (the last row may be
// shorter; no columns puts each on a row).
void append_list_text(std::string& text, const Variation& variation, double x) {
    const std::vector<double>& numbers = variation.numbers;
    // Kept at least 1 so the modulo below never divides by zero; with 0 columns every item after
    // the first starts a new row. With 2 columns, items a, b, c, d read "a b; c d".
    const std::size_t row = std::max<std::size_t>(variation.columns, 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += !variation.is_matrix ? ", " : i % row == 0 ? "; " : " ";
        // The planner only makes indexes inside the list.
        num::append_float_repr(text, i == variation.entry_index ? x : numbers[i]);
    }
}

std::string variation_number_text(const Variation& variation, double x) {
    std::string text;
    if (variation.template_text) {
        const std::string_view pattern = *variation.template_text;
        const std::size_t start = std::min(variation.number_start, pattern.size());
        // Start and end are clamped into the pattern, with end never before start. Pattern "n=10
        // items" with start 2, end 4 and x 12.6 gives "n=13 items".
        const std::size_t end = std::clamp(variation.number_end, start, pattern.size());
        text.reserve(pattern.size() + 20);
        text.append(pattern.substr(0, start));
        text += std::to_string(rounded_i64(x));
        text.append(pattern.substr(end));
    } else if (variation.entry_mode != 0) {
        append_list_text(text, variation, x);
    } else if (variation.whole_number) {
        // x is rounded to an integer, so 2.6 gives "3".
        text = std::to_string(rounded_i64(x));
    } else {
        num::append_float_repr(text, x);
        if (!variation.unit.empty()) text.append(" ").append(variation.unit);
    }
    return text;
}

// A copy of `inputs` with every entry called `name` holding `text` instead.
std::vector<coerce::InputEntry> inputs_with_text(std::span<const coerce::InputEntry> inputs, std::string_view name,
                                                 const std::string& text) {
    // Every entry with that name is replaced, keeping input order; other entries are copied
    // unchanged.
    std::vector<coerce::InputEntry> copied;
    copied.reserve(inputs.size());
    for (const coerce::InputEntry& entry : inputs) {
        if (entry.name == name) {
            copied.push_back({entry.name, coerce::InputValue::text(text)});
        } else {
            copied.push_back(entry);
        }
    }
    return copied;
}

// The outputs of a procedure's answer, each with its declared meaning.
std::vector<OutputValue> procedure_outputs(const pack::Procedure& procedure, std::vector<engine::AnswerValue> values) {
    std::vector<OutputValue> outputs;
    outputs.reserve(values.size());
    for (engine::AnswerValue& value : values) {
        std::string meaning = meaning_of(procedure, value.symbol);
        outputs.push_back({std::move(value.symbol), std::move(value.unit), std::move(meaning), std::move(value.value)});
    }
    return outputs;
}

// A relation's answer has one value, written as a JSON number (null when not finite).
std::vector<OutputValue> relation_output(const pack::ModelPack& model, std::string_view key,
                                         const engine::SolveAnswer& answer) {
    std::vector<OutputValue> outputs;
    // No solved value gives an empty list of outputs.
    if (!answer.value) return outputs;
    std::string symbol = answer.solved_for.value_or("");
    std::string meaning = relation_meaning(model, key, symbol);
    const double x = *answer.value;
    // A NaN or infinite value becomes a JSON null, which finite_json_number later rejects.
    json::JsonValue value = std::isfinite(x) ? json::JsonValue::number_text(num::float_repr(x)) : json::JsonValue();
    outputs.push_back({std::move(symbol), answer.unit.value_or(""), std::move(meaning), std::move(value)});
    return outputs;
}

// The number a selector points to among outputs or answer values, which name their
// symbol and hold their value alike.
template <class Output>
std::optional<double> selected_number(std::span<const Output> outputs, const OutputSelector& selector) {
    // The first output with the symbol is used; later ones with the same symbol are never reached.
    const auto output = std::ranges::find(outputs, selector.name, &Output::symbol);
    if (output == outputs.end()) return std::nullopt;
    // Without an entry the output itself must be a finite number, so a list gives none.
    if (!selector.entry) return finite_json_number(output->value);
    if (!output->value.is_array()) return std::nullopt;
    const json::JsonArray& items = output->value.items();
    // Entries count from 0 here, so entry 2 of a 2-item list is out of range and gives none.
    if (*selector.entry >= items.size()) return std::nullopt;
    return finite_json_number(items[*selector.entry]);
}

}  // namespace

std::optional<double> finite_json_number(const json::JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    // A non-number, an unreadable number text, or a value read as infinite or NaN gives none.
    const std::optional<double> x = num::read_decimal_literal(value.number_text());
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

std::vector<OutputValue> output_value(const pack::ModelPack& model, std::string_view key,
                                      const engine::SolveAnswer& answer) {
    if (const pack::Procedure* procedure = pack::find_capability(model.procedures, key)) {
        return procedure_outputs(*procedure, answer.values);
    }
    return relation_output(model, key, answer);
}

std::vector<OutputValue> output_value(const pack::ModelPack& model, std::string_view key, engine::SolveAnswer&& answer) {
    if (const pack::Procedure* procedure = pack::find_capability(model.procedures, key)) {
        return procedure_outputs(*procedure, std::move(answer.values));
    }
    return relation_output(model, key, answer);
}

std::optional<double> output_number(std::span<const OutputValue> outputs, const OutputSelector& selector) {
    return selected_number(outputs, selector);
}

std::optional<double> output_number(std::span<const engine::AnswerValue> values, const OutputSelector& selector) {
    return selected_number(values, selector);
}

// All or nothing: one non-number or non-finite item rejects the whole list, while an empty span
// gives an empty list, not none.
std::optional<std::vector<double>> json_numbers_to_floats(std::span<const json::JsonValue> items) {
    std::vector<double> numbers;
    numbers.reserve(items.size());
    for (const json::JsonValue& item : items) {
        const std::optional<double> x = finite_json_number(item);
        if (!x) return std::nullopt;
        numbers.push_back(*x);
    }
    return numbers;
}

std::vector<coerce::InputEntry> with_input_number(std::span<const coerce::InputEntry> inputs,
                                                  const Variation& variation, double x) {
    return inputs_with_text(inputs, variation.input_name, variation_number_text(variation, x));
}

std::vector<coerce::InputEntry> with_input(std::span<const coerce::InputEntry> inputs, std::string_view name,
                                           std::string_view text) {
    return inputs_with_text(inputs, name, std::string(text));
}

bool variation_is_quantity(std::span<const std::string> node_names, std::span<const InputSpec> specs,
                           const Variation& variation) {
    // The value counts as a node rather than a quantity only when it is a whole number whose
    // decimal text is a node name and its input is declared "number" or "vector". For example, 3
    // with nodes "0" to "4" in a number input is a node, while 3.5, 7 or a text input make it a
    // quantity.
    const double value = variation.value;
    if (!std::isfinite(value) || value != std::trunc(value)) return true;
    // Non-finite and fractional values have already returned, so the rounding here changes
    // nothing.
    const std::string name = std::to_string(rounded_i64(value));
    if (std::ranges::find(node_names, name) == node_names.end()) return true;
    const auto spec = std::ranges::find(specs, variation.input_name, &InputSpec::symbol);
    return spec == specs.end() || (spec->type != "number" && spec->type != "vector");
}

// A pointer into `outputs`, valid as long as they are; null when no output has the symbol.
const OutputValue* find_output_value(std::span<const OutputValue> outputs, std::string_view symbol) {
    const auto found = std::ranges::find(outputs, symbol, &OutputValue::symbol);
    return found == outputs.end() ? nullptr : &*found;
}

}  // namespace qor::figures
