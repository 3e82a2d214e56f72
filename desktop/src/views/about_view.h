#pragma once

// The About window's content: what the program is and the totals of what it knows.

#include <cstdint>
#include <span>
#include <string>

#include "app/palette.h"
#include "data/family_index.h"

namespace torvik::views {

void about_view(const app::Palette& palette);

// 1500000 as "1,500,000".
std::string group_thousands(std::uint64_t count);

// What the index holds: with one model, its capabilities, topics and version; with several,
// how many models and capabilities.
std::string totals_line(std::span<const data::IndexModel> models);

}  // namespace torvik::views
