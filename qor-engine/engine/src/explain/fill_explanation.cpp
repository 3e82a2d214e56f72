/*
 * Scans a template for opening braces and hands the text after each to parse_placeholder. Each
 * recognised placeholder is replaced with text drawn from the context's inputs or outputs:
 * value_text renders the value and unit_text the unit. value_text recurses through lists and
 * objects and passes numbers to number_text and complex_text. Every helper reports failure as an
 * empty optional, and fill_explanation gives up on the whole template at the first one instead of
 * leaving that placeholder in place.
 */
#include "explain/fill_explanation.h"

#include <cmath>

#include "num/decimal_literal.h"
#include "num/float_text.h"

namespace qor::explain {

namespace {

constexpr unsigned reader_digits = 6;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return is_ascii_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_ascii_digit(c); }

// The match is exact and case-sensitive, so "In" or "vals" before the colon leaves the brace as
// plain text.
std::optional<PlaceholderPrefix> prefix_named(std::string_view text) {
    if (text == "in") return PlaceholderPrefix::in;
    if (text == "out") return PlaceholderPrefix::out;
    if (text == "val") return PlaceholderPrefix::val;
    if (text == "unit") return PlaceholderPrefix::unit;
    return std::nullopt;
}

// A member of `object` that is itself an object; an empty object when missing or of another
// kind, and also when `object` is not an object at all.
const json::JsonValue& object_member(const json::JsonValue& object, std::string_view key) {
    // The static empty object lets a reference be returned for a missing member without dangling
    // after the call.
    static const json::JsonValue empty = json::JsonValue::object();
    if (!object.is_object()) return empty;
    const json::JsonValue* member = object.find(key);
    return member != nullptr && member->is_object() ? *member : empty;
}

std::string unit_text(const json::JsonValue& entry) {
    const json::JsonValue* unit = entry.find("unit");
    if (unit == nullptr || unit->is_null()) return {};
    // A unit stored as anything other than a text is written out as its JSON text rather than
    // rejected.
    std::string text = unit->is_string() ? std::string(unit->as_string()) : json::write_json(*unit);
    if (text == "1") return {};  // the dimensionless unit
    return text;
}

// Only texts with a point or an exponent go through a double; integer texts are kept digit for
// digit, so a large integer is never rounded. An unreadable decimal gives nothing, which fails the
// whole fill.
std::optional<std::string> number_text(std::string_view text) {
    if (text.find_first_of(".eE") != std::string_view::npos) {
        const std::optional<double> x = num::read_decimal_literal(text);
        if (!x) return std::nullopt;
        return num::format_significant(*x, reader_digits);
    }
    if (text == "-0") return std::string("0");
    return std::string(text);
}

std::optional<std::string> complex_text(const json::JsonValue& re, const json::JsonValue& im) {
    const std::optional<double> real = json_number_value(re);
    const std::optional<double> imag = json_number_value(im);
    if (!real || !imag) return std::nullopt;
    std::string out = num::format_significant(*real, reader_digits);
    // The sign comes from the imaginary part's sign bit and only its magnitude is printed, so im
    // -2 gives " - 2i" rather than " + -2i".
    out += std::signbit(*imag) ? " - " : " + ";
    out += num::format_significant(std::fabs(*imag), reader_digits);
    out += 'i';
    return out;
}

}  // namespace

std::optional<double> json_number_value(const json::JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    return num::read_decimal_literal(value.number_text());
}

std::optional<std::string> value_text(const json::JsonValue& value) {
    switch (value.kind()) {
        case json::Kind::null: return std::nullopt;
        case json::Kind::boolean: return std::string(value.as_bool() ? "yes" : "no");
        case json::Kind::number: return number_text(value.number_text());
        case json::Kind::string: return std::string(value.as_string());
        case json::Kind::array: {
            std::string out = "[";
            bool first = true;
            for (const json::JsonValue& item : value.items()) {
                const std::optional<std::string> text = value_text(item);
                // One item that cannot be written, such as a null, makes the whole list unwritable
                // rather than leaving a gap.
                if (!text) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += *text;
            }
            out += ']';
            return out;
        }
        case json::Kind::object: {
            const json::JsonObject& members = value.members();
            const json::JsonValue* re = value.find("re");
            const json::JsonValue* im = value.find("im");
            // Only an object with exactly the two members re and im counts as complex; with a
            // third member it takes the key: value form.
            if (members.size() == 2 && re != nullptr && im != nullptr) return complex_text(*re, *im);
            std::string out = "{";
            bool first = true;
            for (const auto& [key, item] : members) {
                const std::optional<std::string> text = value_text(item);
                if (!text) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += key;
                out += ": ";
                out += *text;
            }
            out += '}';
            return out;
        }
    }
    return std::nullopt;
}

std::optional<Placeholder> parse_placeholder(std::string_view after_brace) {
    // The longest prefix has four letters, so a colon further on cannot follow a prefix; looking
    // no further keeps a template with many stray braces linear.
    const std::size_t colon = after_brace.substr(0, 5).find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<PlaceholderPrefix> prefix = prefix_named(after_brace.substr(0, colon));
    if (!prefix) return std::nullopt;
    // A name never holds a closing brace, so the first one after the colon ends the name
    // exactly when every character up to it is a name character.
    std::size_t end = colon + 1;
    while (end < after_brace.size() && is_name_char(after_brace[end])) ++end;
    // Rejects an empty name, a text that ends before any closing brace, and a name followed by
    // another character; for "in:rate }" the scan stops at the space.
    if (end == colon + 1 || end == after_brace.size() || after_brace[end] != '}') return std::nullopt;
    if (!is_name_start(after_brace[colon + 1])) return std::nullopt;
    // For "out:rate} payments" the colon is at 3 and the scan stops at the brace at 8, giving the
    // name "rate" and a length of 9.
    return Placeholder{*prefix, after_brace.substr(colon + 1, end - colon - 1), end + 1};
}

std::optional<std::string> fill_explanation(std::string_view text, const json::JsonValue& context) {
    const json::JsonValue& inputs = object_member(context, "inputs");
    const json::JsonValue& outputs = object_member(context, "outputs");
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t brace = text.find('{', pos);
        if (brace == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, brace - pos));
        const std::optional<Placeholder> placeholder = parse_placeholder(text.substr(brace + 1));
        // An unparsed brace is copied and the scan resumes just after it, so in "{{in:x}" the
        // first brace stays as text and the second opens the placeholder.
        if (!placeholder) {
            out += '{';
            pos = brace + 1;
            continue;
        }
        const json::JsonValue* entry = nullptr;
        switch (placeholder->prefix) {
            case PlaceholderPrefix::in: entry = inputs.find(placeholder->name); break;
            case PlaceholderPrefix::out: entry = outputs.find(placeholder->name); break;
            case PlaceholderPrefix::val:
            case PlaceholderPrefix::unit:
                // val and unit look in the outputs first, so an output shadows an input of the
                // same name.
                entry = outputs.find(placeholder->name);
                if (entry == nullptr) entry = inputs.find(placeholder->name);
                break;
        }
        // A missing symbol or an entry that is not an object ends the fill with nothing, not a
        // partly filled text.
        if (entry == nullptr || !entry->is_object()) return std::nullopt;
        const std::string unit = unit_text(*entry);
        if (placeholder->prefix == PlaceholderPrefix::unit) {
            if (unit.empty()) return std::nullopt;
            out += unit;
        } else {
            const json::JsonValue* value = entry->find("value");
            if (value == nullptr) return std::nullopt;
            const std::optional<std::string> written = value_text(*value);
            if (!written) return std::nullopt;
            out += *written;
            if (!unit.empty()) {
                out += ' ';
                out += unit;
            }
        }
        // Skips the brace and the placeholder: a placeholder of length 9 at brace 10 resumes the
        // scan at 20, just past its closing brace.
        pos = brace + 1 + placeholder->length;
    }
    return out;
}

}  // namespace qor::explain
