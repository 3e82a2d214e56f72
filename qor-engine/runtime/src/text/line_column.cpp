#include "text/line_column.h"

#include <algorithm>

#include "text/utf8.h"

namespace qor::text {

LineColumn line_column_at(std::string_view text, std::size_t offset) noexcept {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const std::size_t last_feed = before.rfind('\n');
    const std::size_t line_start = last_feed == std::string_view::npos ? 0 : last_feed + 1;

    LineColumn place;
    place.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    // Each character that starts before the offset moves the column on by one; it is decoded
    // from the whole text, so one that the offset cuts through still counts once.
    for (std::size_t position = line_start; position < before.size(); ++place.column) {
        next_code_point(text, position);
    }
    return place;
}

}  // namespace qor::text
