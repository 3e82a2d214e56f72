#pragma once

// Results leave the runtime as JSON values.

#include <optional>
#include <string>

#include "json/json.h"
#include "py/value.h"

namespace qor::py {

// The number text a finite double is written with in JSON answers: the shortest digits
// that read back as the same double, in fixed notation for decimal exponents -5 to 15
// (0.00001, 100.0, 1000000000000000.0) and otherwise as d.ddd with an exponent that has
// its sign and no leading zeros (1e-6, 1.5e-7, 1e+16). A zero of either sign is "0.0".
// Empty for NaN and the infinities, which JSON cannot hold.
std::optional<std::string> json_number_text(double x);

// A result value as JSON. Never fails: what JSON cannot hold becomes null (NaN and the
// infinities, integers of more than 4300 digits, functions, patterns, matches) and dict
// keys become their str() text, a later key with the same text taking the earlier
// member's place. Containers nested deeper than the JSON reader accepts are cut off
// with null, so a container that holds itself still gives a finite answer.
json::JsonValue value_to_json(const PyValue& value);

}  // namespace qor::py
