#pragma once

// Lists written into messages: names, notes and reasons with a separator between each two.

#include <functional>
#include <string>
#include <string_view>

namespace qor::text {

// The texts of `items` (each one's `project`ion) in order, with `separator` between each
// two; empty when there are none.
template <class Range, class Project = std::identity>
std::string join(const Range& items, std::string_view separator, Project project = {}) {
    std::string out;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += separator;
        first = false;
        out += std::invoke(project, item);
    }
    return out;
}

}  // namespace qor::text
