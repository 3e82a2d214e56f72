#pragma once

// The form of a capability page: one field per input of the procedure, prefilled with the
// worked example, and the quantity to find when the user chooses it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model_descriptor.h"
#include "pack/model_pack.h"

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

// The form of capability `key` of the program's model, prefilled with its worked example;
// none when the model has no relation or procedure of exactly that key.
std::optional<CapabilityForm> capability_form(std::string_view key);

// The same over a given model pack and descriptor.
std::optional<CapabilityForm> capability_form(const qor::pack::ModelPack& pack, const data::ModelDescriptor& descriptor,
                                              std::string_view model, std::string_view key);

// The unit of a kind of the pack ("1" for a pure number); empty for a kind the pack lacks.
std::string kind_unit_of(const qor::pack::ModelPack& pack, std::string_view kind);

}  // namespace torvik::compute
