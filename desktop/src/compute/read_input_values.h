#pragma once

// How one value that the question reader bound to an input is shown as a read input: a
// value text and a unit text. A text that starts with a number followed by words is the
// number and its unit ("1000 USD"); a list of plain values is their texts joined by ", ";
// anything else deeper is its compact JSON text.

#include <string_view>

#include "compute/question_records.h"
#include "json/json.h"

namespace torvik::compute {

// A number-and-unit text split in two; `unit` is empty when the text stays whole.
struct NumberAndUnit {
    std::string_view value;
    std::string_view unit;
    friend bool operator==(const NumberAndUnit&, const NumberAndUnit&) = default;
};

// Splits the trimmed text into its leading number (sign and exponent included) and the
// trimmed rest, when a number with at least one digit is followed by white space and the rest
// is not blank; otherwise the trimmed text is the value, whole. The parts view into `text`.
NumberAndUnit split_number_and_unit(std::string_view text);

// The read input `name` for the value `value`.
ReadInput read_input(std::string_view name, const qor::json::JsonValue& value);

}  // namespace torvik::compute
