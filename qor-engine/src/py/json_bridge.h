#pragma once

// The crossings between runtime values and the rest of the system: results go out as
// JSON values, request inputs come in as bound input values, and coerced inputs become
// the runtime values a procedure computes with.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "coerce/coerced_value.h"
#include "json/json.h"
#include "py/value.h"

namespace qor::py {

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

// A request's JSON value as a bound input: an integer number within 64 bits is an
// integer, any other number the double it reads as (NaN when unreadable or beyond the
// double range), a string its text, and everything else a copy of the JSON.
InputValue json_to_input(const json::JsonValue& value);

// The runtime value of a coerced input: float, int, str, bool, a list of floats, a list
// of lists of floats, or a list of (from, to) / (from, to, weight) tuples. The error form
// never reaches here, since the solving engine reports it; it would give None.
PyValue input_to_value(const coerce::CoercedValue& input);

}  // namespace qor::py
