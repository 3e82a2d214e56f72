/*
 * Classifies single code points by fixed mark lists and, beyond ASCII, by ICU's uppercase and
 * alphabetic properties; is_function_name decodes the UTF-8 text one code point at a time.
 */
#include "typeset/characters.h"

#include <unicode/uchar.h>

#include "text/utf8.h"

namespace torvik::typeset {

namespace {

constexpr std::u32string_view tall_marks = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view deep_marks = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool is_ascii_letter(char32_t c) noexcept { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

}  // namespace

bool is_tall_character(char32_t c) noexcept {
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
    // Greek and other capitals beyond Latin-1's are uppercase letters too.
    if (c >= 0xC0 && u_isupper(static_cast<UChar32>(c)) != 0) return true;
    return tall_marks.find(c) != std::u32string_view::npos;
}

bool is_deep_character(char32_t c) noexcept { return deep_marks.find(c) != std::u32string_view::npos; }

bool is_name_letter(char32_t c) noexcept {
    return is_ascii_letter(c) || (c >= 0xAA && u_isalpha(static_cast<UChar32>(c)) != 0);
}

bool is_function_name(std::string_view text) noexcept {
    std::size_t count = 0;
    // count rises once per decoded code point, so empty text or a single letter is not a function
    // name, and the first code point that is not a name letter ends the scan.
    for (std::size_t at = 0; at < text.size(); ++count) {
        if (!is_name_letter(qor::text::next_code_point(text, at))) return false;
    }
    return count >= 2;
}

std::size_t character_count(std::string_view text) noexcept { return qor::text::code_point_count(text); }

}  // namespace torvik::typeset
