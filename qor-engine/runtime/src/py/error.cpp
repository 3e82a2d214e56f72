/*
 * Builds the diagnostic text for runtime errors. A kind's name comes from a table indexed by the
 * enum's number. For kinds that carry a message, the message follows, quoted with backslash
 * escapes. debug_quoted and error_kind_debug both go through the one quoting routine, so a quoted
 * message looks the same wherever it appears.
 */
#include "py/error.h"

#include <array>
#include <string_view>

namespace qor::py {

namespace {

// The order must match the numbers of ErrorKind, because error_kind_name indexes this table by the
// enum value.
constexpr std::array<std::string_view, 8> kind_names = {
    "Value", "ZeroDivision", "Overflow", "Type", "Key", "Index", "Unsupported", "Other",
};

void append_quoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte == 0) {
                    out += "\\0";
                } else if (byte < 0x20 || byte == 0x7f) {
                    out += "\\u{";
                    if (byte >= 16) out += hex[byte >> 4];
                    out += hex[byte & 15];
                    out += '}';
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

std::string_view error_kind_name(ErrorKind kind) noexcept { return kind_names[static_cast<std::size_t>(kind)]; }

std::string error_kind_debug(const PyError& error) {
    std::string out(error_kind_name(error.kind));
    if (error_kind_has_message(error.kind)) {
        out += '(';
        append_quoted(out, error.message);
        out += ')';
    }
    return out;
}

}  // namespace qor::py
