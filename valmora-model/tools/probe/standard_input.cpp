#include "standard_input.h"

#include <array>
#include <cstdio>

namespace probe {

std::string read_standard_input() {
    std::string text;
    std::array<char, 1 << 16> block;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), stdin)) > 0) text.append(block.data(), got);
    return text;
}

}  // namespace probe
