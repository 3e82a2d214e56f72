/*
 * Builds the replaced text in one left-to-right pass of find calls.
 */
#include "text/replace.h"

namespace qor::text {

std::string str_replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would be found at start every time without advancing.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace qor::text
