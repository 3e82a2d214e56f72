#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "coerce/input_value.h"

namespace qor::engine {

// A number and the unit text it was given in.
struct Quantity {
    double value = 0.0;
    std::string unit;
};

// Reads a number with an optional unit from an input: an integer or a float is a number in
// the default unit; a text is a number followed by its unit ("12.5 km", "3km"); a JSON value
// is not a quantity. The unit text is not parsed here.
std::optional<Quantity> quantity_from_input(const coerce::InputValue& value, std::string_view default_unit);

}  // namespace qor::engine
