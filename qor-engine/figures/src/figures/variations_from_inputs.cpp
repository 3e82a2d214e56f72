#include "figures/variations_from_inputs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "coerce/coerce_input.h"
#include "figures/boolean_texts.h"
#include "figures/figure_texts.h"
#include "figures/number_text.h"
#include "figures/outputs.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// Longest run of digits read as a number inside a text; longer ones are codes, not amounts.
constexpr std::size_t max_text_number_digits = 6;
// A text shown inside a variation's label is cut to this many characters.
constexpr std::size_t label_text_width = 24;
// Lists longer than this and matrices with more cells than this are not varied.
constexpr std::size_t max_list_numbers = 64;
constexpr std::size_t max_matrix_numbers = 400;
// Largest whole number an integer input is varied around; beyond it doubles skip integers.
constexpr double max_whole_magnitude = 1e15;
// Edges of a network input whose nodes are collected.
constexpr std::size_t max_network_edges = 200;

// The three groups variations fall in: plain inputs (A), entries of lists and numbers
// inside texts (B), cells of matrices (C).
struct VariationLists {
    std::vector<Variation> plain;
    std::vector<Variation> entries;
    std::vector<Variation> cells;
};

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Texts of truth values (assignments like "p = 1, q = 0" and boolean formulas) belong to the
// figure that tabulates them, not to a sweep of the digits they contain.
bool reads_as_boolean_text(std::string_view text) {
    return parse_boolean_assignment(text).has_value() || boolean_formula_variables(text).has_value();
}

const InputSpec* spec_of(const FigureContext& context, std::string_view name) {
    const auto found = std::ranges::find(context.specs, name, &InputSpec::symbol);
    return found == context.specs.end() ? nullptr : &*found;
}

std::string base_label(const InputSpec& spec) { return spec.meaning.empty() ? spec.symbol : spec.meaning; }

Variation bounded_variation(const InputSpec& spec, double value) {
    Variation variation;
    variation.input_name = spec.symbol;
    variation.value = value;
    variation.has_min = spec.has_min;
    variation.min = spec.min;
    variation.has_max = spec.has_max;
    variation.max = spec.max;
    variation.label = base_label(spec);
    return variation;
}

void add_text_numbers(const InputSpec& spec, const std::string& text, std::vector<Variation>& entries) {
    if (text.size() > max_text_bytes || reads_as_boolean_text(text)) return;
    for (const TextNumber& number : whole_numbers_in_text(text)) {
        Variation variation;
        variation.input_name = spec.symbol;
        variation.value = number.value;
        variation.whole_number = true;
        variation.template_text = text;
        variation.number_start = number.start;
        variation.number_end = number.end;
        variation.has_min = true;
        variation.min = 0.0;
        variation.label = "the number " + shortest_number_text(number.value) + " in " + spec.symbol + " (" +
                          text::truncate_text(text, label_text_width) + ")";
        entries.push_back(std::move(variation));
    }
}

void add_integer(const InputSpec& spec, const std::string& text, std::vector<Variation>& plain) {
    const std::optional<NumberWithRest> number = parse_number_text(text);
    if (!number || !number->rest.empty()) return;
    const double v = number->value;
    if (v != std::trunc(v) || std::fabs(v) > max_whole_magnitude) return;
    Variation variation = bounded_variation(spec, v);
    variation.whole_number = true;
    plain.push_back(std::move(variation));
}

void add_number(const InputSpec& spec, const std::string& text, std::vector<Variation>& plain) {
    const std::optional<NumberWithRest> number = parse_number_text(text);
    if (!number) return;
    Variation variation = bounded_variation(spec, number->value);
    variation.unit = number->rest;
    variation.shown_unit = number->rest.empty() ? spec.unit : number->rest;
    plain.push_back(std::move(variation));
}

// The value as the input's declared type; none for a symbol without a declared record or a
// value the type refuses.
std::optional<coerce::CoercedValue> coerced(const InputSpec& spec, const coerce::InputValue& value) {
    if (!spec.declared) return std::nullopt;
    coerce::CoerceResult read = coerce::coerce_input(*spec.declared, value);
    if (!read || read->is_error()) return std::nullopt;
    return std::move(*read);
}

Variation entry_variation(const InputSpec& spec, std::size_t index, std::vector<double> numbers) {
    Variation variation;
    variation.input_name = spec.symbol;
    variation.entry_mode = 1;
    variation.entry_index = index;
    variation.value = numbers[index];
    variation.numbers = std::move(numbers);
    variation.shown_unit = spec.unit;
    return variation;
}

void add_list_entries(const InputSpec& spec, const coerce::InputValue& value, std::vector<Variation>& entries) {
    const std::optional<coerce::CoercedValue> read = coerced(spec, value);
    if (!read || read->kind() != coerce::CoercedValue::Kind::vector) return;
    const std::vector<double>& numbers = read->as_vector();
    if (numbers.empty() || numbers.size() > max_list_numbers) return;
    for (std::size_t k = 0; k < std::min(numbers.size(), max_list_entries); ++k) {
        Variation variation = entry_variation(spec, k, numbers);
        variation.label = base_label(spec) + ", entry " + std::to_string(k + 1);
        entries.push_back(std::move(variation));
    }
}

void add_matrix_cells(const InputSpec& spec, const coerce::InputValue& value, std::vector<Variation>& cells) {
    const std::optional<coerce::CoercedValue> read = coerced(spec, value);
    if (!read || read->kind() != coerce::CoercedValue::Kind::matrix) return;
    const coerce::Matrix& rows = read->as_matrix();
    // The reader gives rectangular matrices of at least one cell.
    const std::size_t columns = rows.front().size();
    if (rows.size() * columns > max_matrix_numbers) return;
    std::vector<double> numbers;
    numbers.reserve(rows.size() * columns);
    for (const std::vector<double>& row : rows) numbers.insert(numbers.end(), row.begin(), row.end());
    for (std::size_t k = 0; k < std::min(numbers.size(), max_matrix_cells); ++k) {
        Variation variation = entry_variation(spec, k, numbers);
        variation.is_matrix = true;
        variation.columns = columns;
        variation.label = base_label(spec) + ", row " + std::to_string(k / columns + 1) + " column " +
                          std::to_string(k % columns + 1);
        cells.push_back(std::move(variation));
    }
}

// Each declared type has its reading; other types (choices, truth values, networks) vary nothing.
void add_input_variations(const InputSpec& spec, const coerce::InputValue& value, VariationLists& lists) {
    if (spec.type == "vector") {
        add_list_entries(spec, value, lists.entries);
    } else if (spec.type == "matrix") {
        add_matrix_cells(spec, value, lists.cells);
    } else if (const std::optional<std::string> text = input_value_text(value)) {
        if (spec.type == "text") add_text_numbers(spec, *text, lists.entries);
        if (spec.type == "integer") add_integer(spec, *text, lists.plain);
        if (spec.type == "number") add_number(spec, *text, lists.plain);
    }
}

VariationLists read_variations(const FigureContext& context) {
    VariationLists lists;
    for (const coerce::InputEntry& input : context.inputs) {
        if (const InputSpec* spec = spec_of(context, input.name)) add_input_variations(*spec, input.value, lists);
    }
    return lists;
}

// Plain inputs first, then entries up to the limits; matrix cells only when nothing else.
std::vector<Variation> merged(VariationLists lists) {
    std::vector<Variation> variations = std::move(lists.plain);
    if (variations.size() < max_variations) {
        const std::size_t room = std::min(max_variations - variations.size(), max_entry_variations);
        const std::size_t taken = std::min(room, lists.entries.size());
        std::move(lists.entries.begin(), lists.entries.begin() + static_cast<std::ptrdiff_t>(taken),
                  std::back_inserter(variations));
    }
    if (variations.empty()) variations = std::move(lists.cells);
    if (variations.size() > max_variations) variations.resize(max_variations);
    return variations;
}

void add_node_names(const std::vector<coerce::Edge>& edges, std::vector<std::string>& names) {
    const auto add = [&names](const std::string& name) {
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    };
    for (std::size_t i = 0; i < std::min(edges.size(), max_network_edges); ++i) {
        add(edges[i].from);
        add(edges[i].to);
    }
}

// The node names of the request's network inputs, each once, in order of first appearance.
std::vector<std::string> network_node_names(const FigureContext& context) {
    std::vector<std::string> names;
    for (const coerce::InputEntry& input : context.inputs) {
        const InputSpec* spec = spec_of(context, input.name);
        if (!spec || spec->type != "edges") continue;
        const std::optional<coerce::CoercedValue> read = coerced(*spec, input.value);
        if (read && read->kind() == coerce::CoercedValue::Kind::edges) add_node_names(read->as_edges(), names);
    }
    return names;
}

}  // namespace

std::vector<TextNumber> whole_numbers_in_text(std::string_view text) {
    std::vector<TextNumber> numbers;
    std::size_t at = 0;
    while (at < text.size() && numbers.size() < max_text_numbers) {
        if (!is_ascii_digit(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && is_ascii_digit(text[end])) ++end;
        const bool after_point = at > 0 && text[at - 1] == '.';
        const bool before_decimals = end + 1 < text.size() && text[end] == '.' && is_ascii_digit(text[end + 1]);
        if (end - at <= max_text_number_digits && !after_point && !before_decimals) {
            double value = 0.0;
            for (std::size_t i = at; i < end; ++i) value = value * 10.0 + (text[i] - '0');
            numbers.push_back({at, end, value});
        }
        at = end;
    }
    return numbers;
}

std::vector<Variation> variations_from_inputs(const FigureContext& context) {
    std::vector<Variation> variations = merged(read_variations(context));
    const std::vector<std::string> node_names = network_node_names(context);
    if (!node_names.empty()) {
        std::erase_if(variations, [&](const Variation& variation) {
            return !variation_is_quantity(node_names, context.specs, variation);
        });
    }
    return variations;
}

}  // namespace qor::figures
