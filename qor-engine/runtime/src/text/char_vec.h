#pragma once

// A text as its list of code points and back, for code that counts and cuts characters by
// position (the ends of long labels, the growing prefixes of a text).

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::text {

// The text's code points in order; a stray byte reads as U+FFFD.
std::vector<char32_t> to_char_vec(std::string_view text);

// The UTF-8 text of the code points.
std::string from_char_vec(std::span<const char32_t> code_points);

}  // namespace qor::text
