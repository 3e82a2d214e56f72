/*
 * Converts capability forms to and from JSON. form_json writes every member of a form and of its
 * fields. form_from_json reads them back strictly: it refuses unknown members and wrongly typed
 * values, and fills absent optional members with defaults. Each reader returns either the value or
 * a sentence placing the fault, such as `fields[2] member "type" must be a string`. READ_INTO
 * carries that sentence straight out of the enclosing reader, so the first fault found is the one
 * reported.
 */
#include "form_json.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "json_text.h"
#include "lib/model.h"

namespace torvik::probe {

namespace {

using compute::CapabilityForm;
using compute::FormField;
using qor::json::JsonValue;

template <class T>
using Read = std::expected<T, std::string>;

// These lists must name every member that form_json and field_json write, or a form written here
// would be refused when it is read back.
constexpr std::array<std::string_view, 6> form_members{"key",   "fields", "target", "example_target",
                                                       "model", "choose_target"};
constexpr std::array<std::string_view, 10> field_members{
    "name", "meaning", "base_unit", "type", "choices", "value_entry", "unit_entry", "example_value", "example_unit",
    "required"};

JsonValue texts_json(const std::vector<std::string>& texts) {
    JsonValue array = JsonValue::array();
    for (const std::string& text : texts) array.push_back(text_json(text));
    return array;
}

JsonValue field_json(const FormField& field) {
    JsonValue json = JsonValue::object();
    json.set("name", text_json(field.name));
    json.set("meaning", text_json(field.meaning));
    json.set("base_unit", text_json(field.base_unit));
    json.set("type", text_json(field.type));
    json.set("choices", texts_json(field.choices));
    json.set("value_entry", text_json(field.value_entry));
    json.set("unit_entry", text_json(field.unit_entry));
    json.set("example_value", text_json(field.example_value));
    json.set("example_unit", text_json(field.example_unit));
    json.set("required", JsonValue::from_bool(field.required));
    return json;
}

// `place` names the object in messages: "the form" or "fields[2]".
std::string member_place(std::string_view place, std::string_view member) {
    return std::string(place).append(" member \"").append(member).append("\"");
}

template <std::size_t N>
Read<void> only_members(const JsonValue& object, const std::array<std::string_view, N>& known, std::string_view place) {
    // Only unknown names are refused here; missing or mistyped members are left to the per-member
    // readers that follow.
    for (const auto& [name, value] : object.members()) {
        if (std::ranges::find(known, name) == known.end()) {
            return std::unexpected(member_place(place, well_formed_utf8(name)) + " is not a member a form has");
        }
    }
    return {};
}

// A text member; a missing one is `fallback`, or a fault when there is none.
Read<std::string> text_member(const JsonValue& object, std::string_view member, std::string_view place,
                              std::optional<std::string_view> fallback) {
    const JsonValue* found = object.find(member);
    if (!found) {
        // A fallback of "" makes the member optional with an empty default, while std::nullopt
        // makes it required.
        if (fallback) return std::string(*fallback);
        return std::unexpected(member_place(place, member) + " is missing");
    }
    if (!found->is_string()) return std::unexpected(member_place(place, member) + " must be a string");
    return std::string(found->as_string());
}

// A text member that may be null or missing, both meaning none.
Read<std::optional<std::string>> optional_text_member(const JsonValue& object, std::string_view member,
                                                      std::string_view place) {
    const JsonValue* found = object.find(member);
    // An explicit null and an absent member read the same way, both as an empty optional; any
    // other type is a fault.
    if (!found || found->is_null()) return std::optional<std::string>();
    if (!found->is_string()) return std::unexpected(member_place(place, member) + " must be a string or null");
    return std::optional<std::string>(found->as_string());
}

Read<bool> flag_member(const JsonValue& object, std::string_view member, std::string_view place, bool fallback) {
    const JsonValue* found = object.find(member);
    if (!found) return fallback;
    if (!found->is_bool()) return std::unexpected(member_place(place, member) + " must be true or false");
    return found->as_bool();
}

Read<std::vector<std::string>> texts_member(const JsonValue& object, std::string_view member, std::string_view place) {
    std::vector<std::string> texts;
    const JsonValue* found = object.find(member);
    if (!found) return texts;
    // One message covers both a member that is not an array and an item that is not a string; a
    // failing item discards the texts read so far.
    const auto fault = [&] { return std::unexpected(member_place(place, member) + " must be an array of strings"); };
    if (!found->is_array()) return fault();
    for (const JsonValue& item : found->items()) {
        if (!item.is_string()) return fault();
        texts.emplace_back(item.as_string());
    }
    return texts;
}

// Reads one member into `into`, or returns the fault from the enclosing function.
#define READ_INTO(into, read)                                          \
    do {                                                               \
        auto read_value = (read);                                      \
        if (!read_value) return std::unexpected(std::move(read_value).error()); \
        (into) = std::move(*read_value);                               \
    } while (false)

Read<FormField> field_from_json(const JsonValue& json, std::string_view place) {
    if (!json.is_object()) return std::unexpected(std::string(place) + " must be an object");
    if (auto known = only_members(json, field_members, place); !known) return std::unexpected(known.error());
    // blank supplies a default-constructed field's required flag, so an omitted "required" matches
    // the type's own default.
    const FormField blank;
    FormField field;
    // Only name is required; every other text member of a field defaults to empty.
    READ_INTO(field.name, text_member(json, "name", place, std::nullopt));
    READ_INTO(field.meaning, text_member(json, "meaning", place, ""));
    READ_INTO(field.base_unit, text_member(json, "base_unit", place, ""));
    READ_INTO(field.type, text_member(json, "type", place, ""));
    READ_INTO(field.choices, texts_member(json, "choices", place));
    READ_INTO(field.value_entry, text_member(json, "value_entry", place, ""));
    READ_INTO(field.unit_entry, text_member(json, "unit_entry", place, ""));
    READ_INTO(field.example_value, text_member(json, "example_value", place, ""));
    READ_INTO(field.example_unit, text_member(json, "example_unit", place, ""));
    READ_INTO(field.required, flag_member(json, "required", place, blank.required));
    return field;
}

// The form's model names one of the program's models; the form keeps that entry's static id.
Read<std::string_view> model_member(const JsonValue& json) {
    std::string name;
    // A form with no model member gets the program's own model id.
    READ_INTO(name, text_member(json, "model", "the form", valmora::model_entry.id));
    for (const valmora::ModelEntry& entry : valmora::model_entries()) {
        // Returning entry.id rather than name matters: name is a local string, so a view of it
        // would dangle once this function returns.
        if (entry.id == name) return entry.id;
    }
    return std::unexpected("the form's model \"" + well_formed_utf8(name) + "\" is not one of the program's");
}

}  // namespace

JsonValue form_json(const CapabilityForm& form) {
    JsonValue fields = JsonValue::array();
    for (const FormField& field : form.fields) fields.push_back(field_json(field));
    JsonValue json = JsonValue::object();
    json.set("key", text_json(form.key));
    json.set("fields", std::move(fields));
    json.set("target", optional_text_json(form.target));
    json.set("example_target", optional_text_json(form.example_target));
    json.set("model", text_json(form.model));
    json.set("choose_target", JsonValue::from_bool(form.choose_target));
    return json;
}

std::expected<CapabilityForm, std::string> form_from_json(const JsonValue& json) {
    if (!json.is_object()) return std::unexpected("a form must be a JSON object");
    if (auto known = only_members(json, form_members, "the form"); !known) return std::unexpected(known.error());
    const CapabilityForm blank;
    CapabilityForm form;
    READ_INTO(form.key, text_member(json, "key", "the form", std::nullopt));
    const JsonValue* fields = json.find("fields");
    // Unlike the members inside a field, "fields" has no default, and a form without it is
    // refused.
    if (!fields) return std::unexpected(member_place("the form", "fields") + " is missing");
    if (!fields->is_array()) return std::unexpected(member_place("the form", "fields") + " must be an array");
    for (const JsonValue& item : fields->items()) {
        FormField field;
        // The place uses the count of fields read so far, which equals the item's index because
        // each field is pushed before the next is read: the third item is "fields[2]".
        READ_INTO(field, field_from_json(item, "fields[" + std::to_string(form.fields.size()) + "]"));
        form.fields.push_back(std::move(field));
    }
    // Fields are read before target and model, so a fault inside a field is reported ahead of a
    // bad model name.
    READ_INTO(form.target, optional_text_member(json, "target", "the form"));
    READ_INTO(form.example_target, optional_text_member(json, "example_target", "the form"));
    READ_INTO(form.model, model_member(json));
    READ_INTO(form.choose_target, flag_member(json, "choose_target", "the form", blank.choose_target));
    return form;
}

#undef READ_INTO

}  // namespace torvik::probe
