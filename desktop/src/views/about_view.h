#pragma once

// The About window's content: what the program is and the totals of what it knows.

#include <cstdint>
#include <string>

#include "app/palette.h"

namespace torvik::views {

void about_view(const app::Palette& palette);

// 1500000 as "1,500,000".
std::string group_thousands(std::uint64_t count);

}  // namespace torvik::views
