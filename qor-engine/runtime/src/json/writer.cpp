/*
 * Turns a JsonValue tree into JSON text, either on one line with no spaces or indented two spaces
 * per level. Both public functions start from an empty string and pass it by reference down a
 * recursive walk that appends as it goes. write_pretty lays out arrays and objects itself and
 * hands every other kind to write_compact, and all strings and keys go through write_string.
 * Object members are written in the order they are stored.
 */
#include <string>

#include "json/json.h"

namespace qor::json {

namespace {

void write_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x20 up, other than quote and backslash, are left in a plain run for one bulk
        // append; this includes every byte of a multibyte UTF-8 sequence.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // The plain run before the escaped byte is flushed, and plain_from moves past that byte.
        out.append(s.data() + plain_from, i - plain_from);
        plain_from = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
                break;
        }
    }
    // Flushes the run after the last escaped byte, or the whole string if nothing was escaped.
    out.append(s.data() + plain_from, s.size() - plain_from);
    out.push_back('"');
}

void write_compact(std::string& out, const JsonValue& v) {
    switch (v.kind()) {
        case Kind::null: out += "null"; return;
        case Kind::boolean: out += v.as_bool() ? "true" : "false"; return;
        // Numbers are kept as their text, so they are copied as they are, with no reformatting.
        case Kind::number: out += v.number_text(); return;
        case Kind::string: write_string(out, v.as_string()); return;
        case Kind::array: {
            out.push_back('[');
            bool first = true;
            for (const JsonValue& item : v.items()) {
                if (!first) out.push_back(',');
                first = false;
                write_compact(out, item);
            }
            out.push_back(']');
            return;
        }
        case Kind::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : v.members()) {
                if (!first) out.push_back(',');
                first = false;
                write_string(out, key);
                out.push_back(':');
                write_compact(out, item);
            }
            out.push_back('}');
            return;
        }
    }
}

void new_line(std::string& out, std::size_t depth) {
    out.push_back('\n');
    out.append(2 * depth, ' ');
}

void write_pretty(std::string& out, const JsonValue& v, std::size_t depth) {
    switch (v.kind()) {
        case Kind::array: {
            const JsonArray& items = v.items();
            // An empty container stays on one line as [] instead of a bracket, a newline and a
            // closing bracket.
            if (items.empty()) {
                out += "[]";
                return;
            }
            out.push_back('[');
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i != 0) out.push_back(',');
                // Each item starts on its own line one level deeper. The comma goes before the
                // newline, so the last item has no comma after it.
                new_line(out, depth + 1);
                write_pretty(out, items[i], depth + 1);
            }
            // The closing bracket lines up with the line of the opening one; for example, [1] at
            // depth 0 gives "[", a newline, "  1", a newline and "]".
            new_line(out, depth);
            out.push_back(']');
            return;
        }
        case Kind::object: {
            const JsonObject& members = v.members();
            if (members.empty()) {
                out += "{}";
                return;
            }
            out.push_back('{');
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i != 0) out.push_back(',');
                new_line(out, depth + 1);
                write_string(out, members[i].first);
                out += ": ";
                write_pretty(out, members[i].second, depth + 1);
            }
            new_line(out, depth);
            out.push_back('}');
            return;
        }
        // Scalars come out the same in pretty form as in compact form.
        default: write_compact(out, v); return;
    }
}

}  // namespace

std::string write_json(const JsonValue& value) {
    std::string out;
    write_compact(out, value);
    return out;
}

std::string write_json_pretty(const JsonValue& value) {
    std::string out;
    write_pretty(out, value, 0);
    return out;
}

}  // namespace qor::json
