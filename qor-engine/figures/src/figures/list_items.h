#pragma once

// The items of a list typed as text ("A, C", "1; 2 3"): the network diagram reads the nodes
// that other inputs name this way.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor::figures {

// Where a split of one text stands. The text is borrowed and must outlive the split.
struct ListItemSplit {
    std::string_view text;
    std::size_t position = 0;
    std::array<char, 3> separators{',', ';', ' '};
};

// The next piece of the text up to a separator (or its end), white space trimmed at both
// ends; empty pieces are skipped. None once the text is used up.
std::optional<std::string> next_list_item(ListItemSplit& split);

}  // namespace qor::figures
