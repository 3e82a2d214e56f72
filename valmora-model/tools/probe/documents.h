#pragma once

// The probe's views of the desktop's documents: the model descriptor and the family index.

#include <span>
#include <string_view>

namespace probe {

//   describe [KEY] [--example] [--document FILE]
int describe(std::span<const std::string_view> arguments);
//   index [--document FILE]
int index(std::span<const std::string_view> arguments);

}  // namespace probe
