/*
 * Converts UTF-8 text to a vector of code points and back; from_char_vec writes U+FFFD for any
 * value without a UTF-8 form, so its output is always valid UTF-8.
 */
#include "text/char_vec.h"

#include "text/utf8.h"

namespace qor::text {

std::vector<char32_t> to_char_vec(std::string_view text) {
    std::vector<char32_t> code_points;
    // The byte count is an upper bound, since each code point takes at least one byte.
    code_points.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) code_points.push_back(next_code_point(text, position));
    return code_points;
}

std::string from_char_vec(std::span<const char32_t> code_points) {
    std::string text;
    text.reserve(code_points.size());
    for (const char32_t code_point : code_points) {
        // A surrogate or a value past U+10FFFF has no UTF-8 form.
        const bool scalar = code_point < 0xD800 || (code_point > 0xDFFF && code_point <= 0x10FFFF);
        append_utf8(text, scalar ? code_point : replacement_character);
    }
    return text;
}

}  // namespace qor::text
