#pragma once

// A 32-bit float as the shortest decimal text that reads back as the same value: "21",
// "-0.5", "1e+38"; "inf", "-inf" and "NaN" for the values that are not finite numbers.

#include <string>

namespace torvik::typeset {

std::string shortest_text(float value);

}  // namespace torvik::typeset
