#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// The text with every occurrence of `from` replaced by `to`, left to right, occurrences not
// overlapping. An empty `from` leaves the text unchanged.
std::string str_replace(std::string_view text, std::string_view from, std::string_view to);

}  // namespace qor::text
