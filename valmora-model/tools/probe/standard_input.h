#pragma once

#include <string>

namespace probe {

// Everything on standard input, read in large blocks: a request of a million numbers is
// megabytes of text, which a character-at-a-time stream reads many times more slowly.
std::string read_standard_input();

}  // namespace probe
