#pragma once

// The form of a capability page: one field per input of the procedure, prefilled with the
// worked example, and the quantity to find when the user chooses it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::compute {

struct FormField {
    std::string name;       // the input's symbol
    std::string meaning;
    std::string base_unit;  // the unit of the input's kind; empty when the kind is unknown
    std::string type;       // "number", "integer", "vector", "matrix", "choice", ...
    std::vector<std::string> choices;
    std::string value_entry;  // the value text in the field
    std::string unit_entry;   // the unit text beside it
    std::string example_value;
    std::string example_unit;
    bool required = true;
    friend bool operator==(const FormField&, const FormField&) = default;
};

struct CapabilityForm {
    std::string key;
    std::vector<FormField> fields;
    std::optional<std::string> target;
    std::optional<std::string> example_target;
    std::string_view model;  // the model id, a static text
    bool choose_target = false;
    friend bool operator==(const CapabilityForm&, const CapabilityForm&) = default;
};

}  // namespace torvik::compute
