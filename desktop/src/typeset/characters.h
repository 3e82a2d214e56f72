#pragma once

// The character classes the engine measures by. A run's ascent and descent are ratios of its
// size chosen by whether it holds a tall or a deep character, so that extents do not depend on
// the font; rows recognise function names by their letters. Every test counts characters
// (code points), never bytes.

#include <cstddef>
#include <string_view>

namespace torvik::typeset {

// Capitals, digits, letters with ascenders, brackets and the tall symbols.
bool is_tall_character(char32_t character) noexcept;

// Letters with descenders, brackets and the deep punctuation and symbols.
bool is_deep_character(char32_t character) noexcept;

// A letter of a function name such as "ln" or "VaR".
bool is_name_letter(char32_t character) noexcept;

// Two or more characters, every one a letter of a function name.
bool is_function_name(std::string_view text) noexcept;

// The number of characters of a UTF-8 text.
std::size_t character_count(std::string_view text) noexcept;

}  // namespace torvik::typeset
