#include "standard_input.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>

namespace probe {

std::string read_standard_input() {
    std::string text;
    // A file's size is known ahead: the text then takes its memory once.
    if (struct stat status {}; fstat(fileno(stdin), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        text.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::array<char, 1 << 16> block;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), stdin)) > 0) text.append(block.data(), got);
    return text;
}

}  // namespace probe
