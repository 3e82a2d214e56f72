#pragma once

#include <optional>
#include <string_view>

namespace qor::num {

// float() of a text: surrounding white space ignored, one sign, "inf", "infinity" or "nan"
// in any letter case, underscores only between two digits; otherwise a decimal literal
// rounded to the nearest double. Empty for anything else, the empty text included.
std::optional<double> number_from_text(std::string_view text);

}  // namespace qor::num
