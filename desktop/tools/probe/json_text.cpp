#include "json_text.h"

#include <cmath>

#include "text/utf8.h"
#include "typeset/shortest_text.h"

namespace torvik::probe {

namespace {

bool is_scalar_value(char32_t code_point) noexcept {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

std::size_t encoded_width(char32_t code_point) noexcept {
    if (code_point < 0x80) return 1;
    if (code_point < 0x800) return 2;
    if (code_point < 0x10000) return 3;
    return 4;
}

}  // namespace

// The decoder reads a stray byte as U+FFFD but hands back surrogates, code points past
// U+10FFFF and overlong forms as they decode: a character is kept only when it is a scalar
// value written in its shortest form, which is exactly well-formed UTF-8.
std::string well_formed_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const char32_t code_point = qor::text::next_code_point(text, position);
        const std::size_t width = position - start;
        if (is_scalar_value(code_point) && encoded_width(code_point) == width) {
            out.append(text.substr(start, width));
        } else {
            qor::text::append_utf8(out, qor::text::replacement_character);
        }
    }
    return out;
}

qor::json::JsonValue text_json(std::string_view text) { return qor::json::JsonValue::from_string(well_formed_utf8(text)); }

qor::json::JsonValue optional_text_json(const std::optional<std::string>& text) {
    return text ? text_json(*text) : qor::json::JsonValue();
}

qor::json::JsonValue f32_json(float value) {
    const std::string text = typeset::shortest_text(value);
    return std::isfinite(value) ? qor::json::JsonValue::number_text(text) : qor::json::JsonValue::from_string(text);
}

}  // namespace torvik::probe
