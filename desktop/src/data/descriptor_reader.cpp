// Reads the model descriptor document. The text is parsed once into a JSON tree that this
// reader owns; the records are then assembled by moving the tree's strings and held values
// into them, so nothing of the document is copied twice. Every rule broken anywhere gives the
// empty descriptor: the reading only says whether it succeeded.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data/model_descriptor.h"
#include "data/record_fields.h"

namespace torvik::data {

namespace {

using detail::FieldNames;
using detail::read_object_fields;
using detail::read_record;
using qor::json::JsonValue;

// The deepest nesting a descriptor may have, the top-level object counted.
constexpr std::size_t descriptor_max_depth = 127;

bool read_text(JsonValue& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.take_string();
    return true;
}

// A text where null stands for none.
bool read_optional_text(JsonValue& value, std::optional<std::string>& out) {
    if (value.is_null()) {
        out.reset();
        return true;
    }
    if (!value.is_string()) return false;
    out = value.take_string();
    return true;
}

// A held value where null stands for none.
std::optional<JsonValue> optional_value(JsonValue& value) {
    if (value.is_null()) return std::nullopt;
    return std::move(value);
}

// A style is a small whole number written as plain digits: no sign, fraction or exponent.
std::optional<std::uint8_t> read_style(const JsonValue& value) {
    // The number's source text is checked, not its value, so "1.0", "-1", "1e0" and "+2" are all
    // refused. At most three digits are allowed, so the loop cannot overflow: "255" gives 255,
    // "256" is refused after the loop, and "007" gives 7.
    if (!value.is_number()) return std::nullopt;
    const std::string_view digits = value.number_text();
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    unsigned style = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        style = style * 10 + static_cast<unsigned>(c - '0');
    }
    if (style > 255) return std::nullopt;
    return static_cast<std::uint8_t>(style);
}

bool read_equation(JsonValue& value, std::vector<EquationRun>& out) {
    if (!value.is_array()) return false;
    out.reserve(value.items().size());
    for (JsonValue& pair : value.items()) {
        // Each run is a two-item array [text, style].
        if (!pair.is_array() || pair.items().size() != 2) return false;
        JsonValue& text = pair.items()[0];
        const auto style = read_style(pair.items()[1]);
        if (!text.is_string() || !style) return false;
        // A run that fails leaves `out` part-filled, but any failure discards the whole
        // descriptor.
        out.push_back({text.take_string(), *style});
    }
    return true;
}

bool read_values(JsonValue& value, std::vector<JsonValue>& out) {
    if (!value.is_array()) return false;
    // Takes the whole array from the tree with no check of its items.
    out = std::move(value.items());
    return true;
}

bool read_optional_values(JsonValue& value, std::vector<std::optional<JsonValue>>& out) {
    if (!value.is_array()) return false;
    out.reserve(value.items().size());
    // A null item becomes "none", so `cond_math` keeps one slot per item in the same order.
    for (JsonValue& item : value.items()) out.push_back(optional_value(item));
    return true;
}

bool read_output(JsonValue& value, Output& out) {
    static constexpr FieldNames<3> fields = {"symbol", "meaning", "unit"};
    // With `required` 0, each of the three fields may be left out; in array form the items are
    // read in the order symbol, meaning, unit.
    return read_record(value, fields, 0, [&](std::size_t field, JsonValue& v) {
        switch (field) {
            case 0: return read_text(v, out.symbol);
            case 1: return read_text(v, out.meaning);
            default: return read_text(v, out.unit);
        }
    });
}

bool read_outputs(JsonValue& value, std::vector<Output>& out) {
    if (!value.is_array()) return false;
    // Sized first so each output is read in place; a record that leaves out a field keeps that
    // field empty.
    out.resize(value.items().size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!read_output(value.items()[i], out[i])) return false;
    }
    return true;
}

// An input given twice keeps its first place and takes the later value.
bool read_example(JsonValue& value, ExampleInputs& out) {
    if (!value.is_object()) return false;
    out.reserve(value.members().size());
    for (auto& [symbol, texts] : value.members()) {
        if (!texts.is_array() || texts.items().size() != 2) return false;
        JsonValue& text = texts.items()[0];
        JsonValue& unit = texts.items()[1];
        if (!text.is_string() || !unit.is_string()) return false;
        ExampleValue example{text.take_string(), unit.take_string()};
        // A linear search over the inputs gathered so far, so a symbol repeated in the document is
        // found even after other symbols.
        const auto earlier = std::find_if(out.begin(), out.end(),
                                          [&](const auto& input) { return input.first == symbol; });
        if (earlier != out.end()) {
            earlier->second = std::move(example);
        } else {
            out.emplace_back(std::move(symbol), std::move(example));
        }
    }
    return true;
}

bool read_cap_data(JsonValue& value, CapData& out) {
    static constexpr FieldNames<11> fields = {"name",       "kind",      "purpose", "eq",
                                              "math",       "conditions", "cond_math", "outputs",
                                              "question",   "target",    "example"};
    // Only "name" is required. The other ten fields may be left out, and in array form a shorter
    // array fills only its leading fields.
    return read_record(value, fields, 1, [&](std::size_t field, JsonValue& v) {
        switch (field) {
            case 0: return read_text(v, out.name);
            case 1: return read_text(v, out.kind);
            case 2: return read_text(v, out.purpose);
            case 3: return read_equation(v, out.eq);
            // Any JSON value is accepted as the layout tree; null means there is none.
            case 4: out.math = optional_value(v); return true;
            case 5: return read_values(v, out.conditions);
            case 6: return read_optional_values(v, out.cond_math);
            case 7: return read_outputs(v, out.outputs);
            case 8: return read_text(v, out.question);
            case 9: return read_optional_text(v, out.target);
            default: return read_example(v, out.example);
        }
    });
}

bool read_explain(JsonValue& value, Explain& out) {
    static constexpr FieldNames<2> fields = {"standard", "short"};
    return read_record(value, fields, 0, [&](std::size_t field, JsonValue& v) {
        // Position 0 is "standard" and position 1 is "short"; either may be null or absent.
        return read_optional_text(v, field == 0 ? out.standard : out.short_text);
    });
}

// A map of records by procedure key; a key given twice keeps the later record.
template <typename Record, typename ReadRecord>
bool read_keyed(JsonValue& value, KeyedRecords<Record>& out, ReadRecord read) {
    if (!value.is_object()) return false;
    out.reserve(value.members().size());
    for (auto& [key, record_value] : value.members()) {
        Record record;
        if (!read(record_value, record)) return false;
        // The parser keeps repeated keys, so a repeated key reaches this loop again and its record
        // replaces the earlier one.
        out.insert_or_assign(std::move(key), std::move(record));
    }
    return true;
}

bool read_descriptor(JsonValue& document, ModelDescriptor& out) {
    if (!document.is_object()) return false;
    static constexpr FieldNames<6> fields = {"id", "dist", "display", "version", "caps", "explain"};
    // Unknown top-level members are skipped. The same field named twice, or any sub-reader
    // refusing a value, makes `present` empty.
    const auto present = read_object_fields(document, fields, [&](std::size_t field, JsonValue& v) {
        switch (field) {
            case 0: return read_text(v, out.id);
            case 1: return read_text(v, out.dist);
            case 2: return read_text(v, out.display);
            case 3: return read_text(v, out.version);
            case 4: return read_keyed(v, out.caps, read_cap_data);
            default: return read_keyed(v, out.explain, read_explain);
        }
    });
    // Only "id", "display" and "caps" are required; "dist", "version" and "explain" may be absent.
    return present && present->test(0) && present->test(2) && present->test(4);
}

}  // namespace

ModelDescriptor load_model_descriptor(std::string_view text) {
    // Without `keep_repeated_keys`, the readers could not see a repeated key and apply their rule
    // of keeping the later value.
    auto document = qor::json::parse_json(
        text, {.max_depth = descriptor_max_depth, .keep_repeated_keys = true});
    ModelDescriptor descriptor;
    // A partly filled `descriptor` is thrown away, so a failure always gives the fully empty
    // descriptor, never one with some fields read.
    if (!document || !read_descriptor(*document, descriptor)) return ModelDescriptor{};
    return descriptor;
}

}  // namespace torvik::data
