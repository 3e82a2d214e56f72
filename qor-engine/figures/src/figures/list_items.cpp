/*
 * Hands out the items of a borrowed text one call at a time, with the split's position carried
 * over between calls.
 */
#include "figures/list_items.h"

#include "text/utf8.h"

namespace qor::figures {

std::optional<std::string> next_list_item(ListItemSplit& split) {
    const std::string_view separators(split.separators.data(), split.separators.size());
    while (split.position < split.text.size()) {
        const std::size_t end = split.text.find_first_of(separators, split.position);
        const std::size_t piece_end = end == std::string_view::npos ? split.text.size() : end;
        const std::string_view piece =
            text::trim_white_space(split.text.substr(split.position, piece_end - split.position));
        // Stepping past the separator stops the next call from finding it again. In "A, B" the
        // empty piece between ',' and ' ' is then skipped.
        split.position = end == std::string_view::npos ? split.text.size() : end + 1;
        if (!piece.empty()) return std::string(piece);
    }
    return std::nullopt;
}

}  // namespace qor::figures
