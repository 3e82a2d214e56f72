/*
 * Gives the shared card frame look and the small bold section heading that page views draw with.
 */
#include "views/card.h"

#include "ui/text.h"

namespace torvik::views {

ui::FrameLook card_look(const app::Palette& palette) {
    return {.inner = {16.0F, 16.0F, 16.0F, 16.0F},
            .rounding = 10.0F,
            .fill = palette.card,
            .stroke = palette.card_stroke,
            .stroke_width = 1.0F};
}

void section_heading(std::string_view text, app::Rgb colour) { ui::label(text, colour, 11.5F, "bold"); }

}  // namespace torvik::views
