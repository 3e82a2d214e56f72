#pragma once

// Small text operations shared by the str methods and the figure and caption texts. Texts
// are UTF-8; "character" means code point, and the case mappings are the full Unicode ones
// of the root locale (one code point may map to up to three: U+00DF upper-cases to "SS").

#include <cstddef>
#include <string>
#include <string_view>

namespace qor::text {

enum class CaseMapping : bool { Upper, Lower };

// The byte length of the text without its trailing white space (the `is_white_space` set).
std::size_t trim_end(std::string_view text) noexcept;

// The full upper- or lower-case mapping of one code point, as a new text of one to three code points.
std::string case_mapping_to_text(char32_t code_point, CaseMapping mapping);

// The full upper-case mapping of the whole text.
std::string upper_case_text(std::string_view text);

// The full lower-case mapping of the whole text; U+03A3 ending a word becomes the final sigma U+03C2.
std::string lower_case_text(std::string_view text);

// The text with its first code point replaced by that code point's full upper-case mapping ("ßx" -> "SSx").
std::string capitalize_first(std::string_view text);

// The text with its first code point replaced by that code point's full lower-case mapping.
std::string with_lowercase_first(std::string_view text);

// The text when it has at most `max_characters` code points; otherwise its first
// `max_characters` - 3 code points, trailing white space dropped, then "..." (callers pass at least 3).
std::string truncate_text(std::string_view text, std::size_t max_characters);

}  // namespace qor::text
