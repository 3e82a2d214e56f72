#pragma once

// The values a request carries: inputs come in as bound input values, read from a
// request's JSON or from a question, and once coerced become the runtime values a
// procedure computes with.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "coerce/coerced_value.h"
#include "json/json.h"
#include "py/value.h"

namespace qor::coerce {

// The value of one bound input as read from a request or a question: strings and numbers
// are taken apart, everything else stays JSON.
class InputValue {
public:
    // Alternative order of the stored variant; kind() relies on it.
    enum class Kind : std::uint8_t { text, integer, floating, json };

    static InputValue text(std::string value) { return InputValue(Data(std::in_place_index<0>, std::move(value))); }
    static InputValue integer(std::int64_t value) { return InputValue(Data(std::in_place_index<1>, value)); }
    // NaN stands for a number that cannot be read as a finite double.
    static InputValue floating(double value) { return InputValue(Data(std::in_place_index<2>, value)); }
    static InputValue json(json::JsonValue value) { return InputValue(Data(std::in_place_index<3>, std::move(value))); }

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }

    // Each accessor requires its form and throws std::bad_variant_access for another.
    const std::string& as_text() const { return std::get<0>(data_); }
    std::int64_t as_integer() const { return std::get<1>(data_); }
    double as_float() const { return std::get<2>(data_); }
    const json::JsonValue& as_json() const { return std::get<3>(data_); }

private:
    using Data = std::variant<std::string, std::int64_t, double, json::JsonValue>;
    explicit InputValue(Data data) : data_(std::move(data)) {}
    Data data_;
};

// One bound input: the symbol the procedure declares and its value. A capability's
// inputs are a list of these in the order they were given.
struct InputEntry {
    std::string name;
    InputValue value;
};

// A request's JSON value as a bound input: an integer number within 64 bits is an
// integer, any other number the double it reads as (NaN when unreadable or beyond the
// double range), a string its text, and everything else a copy of the JSON.
InputValue json_to_input(const json::JsonValue& value);
// The same, taking over the JSON of a value kept as JSON instead of copying it.
InputValue json_to_input(json::JsonValue&& value);

// The runtime value of a coerced input: float, int, str, bool, a list of floats, a list
// of lists of floats, or a list of (from, to) / (from, to, weight) tuples. The error form
// never reaches here, since the solving engine reports it; it would give None.
py::PyValue input_to_value(const CoercedValue& input);

}  // namespace qor::coerce
