#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qor::sym::detail {

// A stable sort that stays allocation-free for the short lists most sums and products have:
// insertion up to 20 items, a merge sort beyond.
template <class T, class Less>
void stable_sort_items(std::vector<T>& items, Less less) {
    if (items.size() > 20) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!less(items[i], items[i - 1])) continue;
        T moving = std::move(items[i]);
        std::size_t j = i;
        while (j > 0 && less(moving, items[j - 1])) {
            items[j] = std::move(items[j - 1]);
            --j;
        }
        items[j] = std::move(moving);
    }
}

}  // namespace qor::sym::detail
