#pragma once

// The frame every section of a page is drawn in, and the small bold heading over a section.

#include <string_view>

#include "app/palette.h"
#include "ui/layout.h"

namespace torvik::views {

// Inner margin 16, corner radius 10, the card fill and a 1.0 stroke in the card stroke.
ui::FrameLook card_look(const app::Palette& palette);

// Vertical space between two cards.
inline constexpr float card_gap = 10.0F;

// `text` at 11.5 in the bold family.
void section_heading(std::string_view text, app::Rgb colour);

}  // namespace torvik::views
