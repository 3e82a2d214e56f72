#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor::text {

// Runtime texts are UTF-8 and every length, index and width the runtime shows counts code
// points. Texts reach the runtime validated, but a decoder that meets a stray byte must
// still move on: it reads that byte alone as U+FFFD.

inline constexpr char32_t replacement_character = 0xFFFD;

// Decodes the code point that starts at `position` and advances `position` past it.
// `position` must be inside the text.
char32_t next_code_point(std::string_view text, std::size_t& position) noexcept;

// The number of bytes of the code point whose first byte is `lead` (1 for a stray byte).
std::size_t code_point_width(unsigned char lead) noexcept;

std::size_t code_point_count(std::string_view text) noexcept;

void append_utf8(std::string& out, char32_t code_point);

// The Unicode White_Space property (tab to carriage return, space, U+0085, U+00A0, the
// Unicode spaces and separators): what trimming removes.
bool is_white_space(char32_t code_point) noexcept;

// The text without leading and trailing white space.
std::string_view trim_white_space(std::string_view text) noexcept;

}  // namespace qor::text
