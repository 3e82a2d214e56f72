/*
 * Small helpers for the plane diagram: four-digit labels for numbers, and a unit check on a named
 * output or declared input.
 */
#include "figures/plane_pieces.h"

#include <algorithm>

#include "num/float_text.h"

namespace qor::figures {

std::vector<std::string> significant_texts(std::span<const double> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const double value : values) texts.push_back(num::format_significant(value, 4));
    return texts;
}

// Looks up the first output or declared input of that name by its symbol. A name found nowhere
// leaves own_unit empty, so it matches only an empty unit.
bool same_unit(const FigureContext& context, std::string_view unit, const QuantitySelector& quantity) {
    std::string_view own_unit;
    if (quantity.is_output) {
        const auto output = std::ranges::find(context.outputs, quantity.name, &OutputValue::symbol);
        if (output != context.outputs.end()) own_unit = output->unit;
    } else {
        const auto spec = std::ranges::find(context.specs, quantity.name, &InputSpec::symbol);
        if (spec != context.specs.end()) own_unit = spec->unit;
    }
    return own_unit == unit;
}

}  // namespace qor::figures
