#include "figures/outputs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "figures/saturating.h"
#include "num/decimal_literal.h"
#include "num/float_text.h"

namespace qor::figures {

namespace {

std::string meaning_of(const pack::Procedure& procedure, std::string_view symbol) {
    const auto output = std::ranges::find(procedure.outputs, symbol, &pack::ProcedureOutput::symbol);
    return output == procedure.outputs.end() ? std::string() : output->meaning;
}

std::string relation_meaning(const pack::ModelPack& model, std::string_view key, std::string_view symbol) {
    const pack::Relation* relation = pack::find_capability(model.relations, key);
    if (!relation) return {};
    const auto found = std::ranges::find(relation->symbols, symbol, &pack::RelationSymbol::name);
    return found == relation->symbols.end() ? std::string() : found->desc;
}

// The list written as the user types one: "1.0, 2.5" for a list, "1.0 2.0; 3.0" for a matrix
// with rows of `columns` items (the last row may be shorter; no columns puts each on a row).
std::string list_text(const std::vector<double>& numbers, bool is_matrix, std::size_t columns) {
    std::string text;
    const std::size_t row = std::max<std::size_t>(columns, 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += !is_matrix ? ", " : i % row == 0 ? "; " : " ";
        text += num::float_repr(numbers[i]);
    }
    return text;
}

std::string variation_number_text(const Variation& variation, double x) {
    if (variation.template_text) {
        const std::string& pattern = *variation.template_text;
        const std::size_t start = std::min(variation.number_start, pattern.size());
        const std::size_t end = std::clamp(variation.number_end, start, pattern.size());
        return pattern.substr(0, start) + std::to_string(rounded_i64(x)) + pattern.substr(end);
    }
    if (variation.entry_mode != 0) {
        std::vector<double> numbers = variation.numbers;
        // The planner only makes indexes inside the list.
        if (variation.entry_index < numbers.size()) numbers[variation.entry_index] = x;
        return list_text(numbers, variation.is_matrix, variation.columns);
    }
    if (variation.whole_number) return std::to_string(rounded_i64(x));
    std::string text = num::float_repr(x);
    if (!variation.unit.empty()) text += " " + variation.unit;
    return text;
}

}  // namespace

std::optional<double> finite_json_number(const json::JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    const std::optional<double> x = num::read_decimal_literal(value.number_text());
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

std::vector<OutputValue> output_value(const pack::ModelPack& model, std::string_view key,
                                      const engine::SolveAnswer& answer) {
    std::vector<OutputValue> outputs;
    if (const pack::Procedure* procedure = pack::find_capability(model.procedures, key)) {
        outputs.reserve(answer.values.size());
        for (const engine::AnswerValue& value : answer.values) {
            outputs.push_back({value.symbol, value.unit, meaning_of(*procedure, value.symbol), value.value});
        }
        return outputs;
    }
    if (!answer.value) return outputs;
    const std::string symbol = answer.solved_for.value_or("");
    const double x = *answer.value;
    json::JsonValue value = std::isfinite(x) ? json::JsonValue::number_text(num::float_repr(x)) : json::JsonValue();
    outputs.push_back({symbol, answer.unit.value_or(""), relation_meaning(model, key, symbol), std::move(value)});
    return outputs;
}

std::optional<double> output_number(std::span<const OutputValue> outputs, const OutputSelector& selector) {
    const auto output = std::ranges::find(outputs, selector.name, &OutputValue::symbol);
    if (output == outputs.end()) return std::nullopt;
    if (!selector.entry) return finite_json_number(output->value);
    if (!output->value.is_array()) return std::nullopt;
    const json::JsonArray& items = output->value.items();
    if (*selector.entry >= items.size()) return std::nullopt;
    return finite_json_number(items[*selector.entry]);
}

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
    const std::string text = variation_number_text(variation, x);
    std::vector<coerce::InputEntry> copied(inputs.begin(), inputs.end());
    for (coerce::InputEntry& entry : copied) {
        if (entry.name == variation.input_name) entry.value = coerce::InputValue::text(text);
    }
    return copied;
}

std::vector<coerce::InputEntry> with_input(std::span<const coerce::InputEntry> inputs, std::string_view name,
                                           std::string_view text) {
    std::vector<coerce::InputEntry> copied(inputs.begin(), inputs.end());
    for (coerce::InputEntry& entry : copied) {
        if (entry.name == name) entry.value = coerce::InputValue::text(std::string(text));
    }
    return copied;
}

bool variation_is_quantity(std::span<const std::string> node_names, std::span<const InputSpec> specs,
                           const Variation& variation) {
    const double value = variation.value;
    if (!std::isfinite(value) || value != std::trunc(value)) return true;
    const std::string name = std::to_string(rounded_i64(value));
    if (std::ranges::find(node_names, name) == node_names.end()) return true;
    const auto spec = std::ranges::find(specs, variation.input_name, &InputSpec::symbol);
    return spec == specs.end() || (spec->type != "number" && spec->type != "vector");
}

const OutputValue* find_output_value(std::span<const OutputValue> outputs, std::string_view symbol) {
    const auto found = std::ranges::find(outputs, symbol, &OutputValue::symbol);
    return found == outputs.end() ? nullptr : &*found;
}

}  // namespace qor::figures
