#pragma once

#include <cstddef>
#include <string_view>

namespace qor::text {

// Where a byte offset of a text lies as a person counts it: lines are separated by line
// feeds and columns count characters (code points), both from 1.
struct LineColumn {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// The line and column of the character at `offset`; an offset past the text is taken as the
// end of the text.
LineColumn line_column_at(std::string_view text, std::size_t offset) noexcept;

}  // namespace qor::text
