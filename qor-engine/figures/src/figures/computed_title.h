#pragma once

#include <string>
#include <string_view>

namespace qor::figures {

// The title of a figure that shows a computed value, worded from the value's meaning:
// "Net present value" gives "The computed net present value", "The yield" gives
// "The yield, as computed".
std::string computed_title(std::string_view meaning);

}  // namespace qor::figures
